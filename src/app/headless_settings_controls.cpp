#include "app/headless_settings_controls.h"

#include "app/output_path.h"

namespace app {

HeadlessSettingsControls::HeadlessSettingsControls() { save_path_box_.SetText(SavePathHint()); }

OptionControls& HeadlessSettingsControls::OptionControlsPort() { return options_; }

TextControl& HeadlessSettingsControls::ReplacementLinkBoxPort() { return replacement_link_box_; }

TextControl& HeadlessSettingsControls::SavePathBoxPort() { return save_path_box_; }

}  // namespace app
