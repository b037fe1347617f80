#pragma once

#include "app/settings_controls.h"
#include "gui/qt_option_controls.h"
#include "gui/qt_text_controls.h"

namespace gui {

class CollectPage;
class SettingsPage;

// The settings controls as the core sees them: the "配置" page and the
// save-path box of the "采集" page. Both pages must outlive it.
class QtSettingsControls final : public app::SettingsControls {
 public:
  QtSettingsControls(SettingsPage& settings_page, CollectPage& collect_page);

  app::OptionControls& OptionControlsPort() override;
  app::TextControl& ReplacementLinkBoxPort() override;
  app::TextControl& SavePathBoxPort() override;

 private:
  QtOptionControls options_;
  QtEditControl replacement_link_box_;
  QtEditControl save_path_box_;
};

}  // namespace gui
