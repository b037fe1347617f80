#pragma once

#include <string>
#include <string_view>

namespace app {

// The append-only log box ("编辑框2"). Window thread only.
class LogControl {
 public:
  LogControl() = default;
  virtual ~LogControl() = default;
  // A port stands for one control: copying one through a reference would
  // overwrite the control it refers to.
  LogControl(const LogControl&) = delete;
  LogControl& operator=(const LogControl&) = delete;

  // The whole text, "\r\n" line ends included.
  virtual std::string Text() const = 0;
  // Inserts the text unchanged at the end and scrolls it into view.
  virtual void AppendText(std::string_view text) = 0;
};

}  // namespace app
