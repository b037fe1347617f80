#pragma once

#include <string>
#include <string_view>

namespace app {

// A one-line text label ("透明标签4" shows the item count). Window thread only.
class LabelControl {
 public:
  virtual ~LabelControl() = default;

  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
};

}  // namespace app
