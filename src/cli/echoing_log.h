#pragma once

#include <string>
#include <string_view>

#include "app/ports/log_control.h"

namespace cli {

// The log box, with every appended line also written to stderr as UTF-8 as it
// comes (on the window thread, so lines never mix) while echoing is on.
class EchoingLog final : public app::LogControl {
 public:
  explicit EchoingLog(app::LogControl& log, bool echo = true) : log_(log), echo_(echo) {}

  std::string Text() const override;
  void AppendText(std::string_view text) override;

 private:
  app::LogControl& log_;
  bool echo_;
};

}  // namespace cli
