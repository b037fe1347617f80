#pragma once

#include <string>
#include <string_view>

namespace app {

// A one-line edit box ("编辑框1", the address box). Window thread only.
class EditControl {
 public:
  virtual ~EditControl() = default;

  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
};

}  // namespace app
