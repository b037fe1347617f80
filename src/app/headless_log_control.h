#pragma once

#include <string>
#include <string_view>

#include "app/log_control.h"

namespace app {

class HeadlessLogControl final : public LogControl {
 public:
  std::string Text() const override;
  void AppendText(std::string_view text) override;

 private:
  std::string text_;
};

}  // namespace app
