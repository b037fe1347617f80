#pragma once

#include <string>
#include <string_view>

#include "app/text_control.h"

namespace app {

// A label or an edit box: both only hold one text.
class HeadlessTextControl final : public TextControl {
 public:
  std::string Text() const override;
  void SetText(std::string_view text) override;

 private:
  std::string text_;
};

}  // namespace app
