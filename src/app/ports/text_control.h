#pragma once

#include <string>
#include <string_view>

namespace app {

// A control that holds one line of text: an edit box ("编辑框1" the address
// box, "编辑框3" the save-path box) or a label ("透明标签4" the item count).
// Window thread only.
class TextControl {
 public:
  TextControl() = default;
  virtual ~TextControl() = default;
  // A port stands for one control: copying one through a reference would
  // overwrite the control it refers to.
  TextControl(const TextControl&) = delete;
  TextControl& operator=(const TextControl&) = delete;

  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
};

}  // namespace app
