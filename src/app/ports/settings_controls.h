#pragma once

namespace app {

class TextControl;
class OptionControls;

// The controls the settings file and the output path touch, as the core sees
// them. Whoever owns them hands them over in the window's start state
// (OptionControls says which), with "编辑框4" empty and the save-path box
// holding SavePathHint().
struct SettingsControls {
  OptionControls& options;
  // "编辑框4": the link that replaces hyperlinks ("单选框3").
  TextControl& replacement_link_box;
  // "编辑框3" on the "采集" page: the package file's path.
  TextControl& save_path_box;
};

}  // namespace app
