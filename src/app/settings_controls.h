#pragma once

namespace app {

class TextControl;
class OptionControls;

// The controls the settings file and the output path touch, as the core sees
// them. An adapter hands them over in the window's start state (OptionControls
// says which), with "编辑框4" empty and the save-path box holding
// SavePathHint().
class SettingsControls {
 public:
  virtual ~SettingsControls() = default;

  virtual OptionControls& OptionControlsPort() = 0;
  // "编辑框4": the link that replaces hyperlinks ("单选框3").
  virtual TextControl& ReplacementLinkBoxPort() = 0;
  // "编辑框3" on the "采集" page: the package file's path.
  virtual TextControl& SavePathBoxPort() = 0;
};

}  // namespace app
