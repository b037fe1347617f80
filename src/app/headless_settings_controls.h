#pragma once

#include "app/headless_option_controls.h"
#include "app/headless_text_control.h"
#include "app/settings_controls.h"

namespace app {

// The settings controls as plain data, for the command line and the tests.
// Like any window, touch it only on the window thread.
class HeadlessSettingsControls final : public SettingsControls {
 public:
  HeadlessSettingsControls();

  OptionControls& OptionControlsPort() override;
  TextControl& ReplacementLinkBoxPort() override;
  TextControl& SavePathBoxPort() override;

 private:
  HeadlessOptionControls options_;
  HeadlessTextControl replacement_link_box_;
  HeadlessTextControl save_path_box_;
};

}  // namespace app
