#pragma once

#include <string_view>

namespace common {
class UiThread;
}

namespace app {

class LogControl;

// The operation log ("编辑框2"): only ever appended to. Callable from any
// thread; each append is one step on the window thread, so a line is never
// split by, or mixed with, another thread's line.
class OperationLog {
 public:
  OperationLog(common::UiThread& ui_thread, LogControl& log);

  // Appends the text unchanged; the caller composes stamp and message.
  void AppendLog(std::string_view text);
  // Appends the current time stamp followed by the message, which carries its
  // own leading spaces and "\r\n".
  void AppendLogLine(std::string_view message);

 private:
  common::UiThread& ui_thread_;
  LogControl& log_;
};

}  // namespace app
