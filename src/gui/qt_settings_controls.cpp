#include "gui/qt_settings_controls.h"

#include "gui/collect_page.h"
#include "gui/settings_page.h"

namespace gui {

QtSettingsControls::QtSettingsControls(SettingsPage& settings_page, CollectPage& collect_page)
    : options_(settings_page),
      replacement_link_box_(settings_page.ReplacementLinkBox()),
      save_path_box_(collect_page.SavePathBox()) {}

app::OptionControls& QtSettingsControls::OptionControlsPort() { return options_; }
app::TextControl& QtSettingsControls::ReplacementLinkBoxPort() { return replacement_link_box_; }
app::TextControl& QtSettingsControls::SavePathBoxPort() { return save_path_box_; }

}  // namespace gui
