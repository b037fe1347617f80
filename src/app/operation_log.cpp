#include "app/operation_log.h"

#include <string>

#include "app/ports/log_control.h"
#include "common/clock.h"
#include "common/ui_thread.h"

namespace app {

OperationLog::OperationLog(common::UiThread& ui_thread, LogControl& log)
    : ui_thread_(ui_thread), log_(log) {}

void OperationLog::AppendLog(std::string_view text) {
  ui_thread_.Invoke([&] { log_.AppendText(text); });
}

void OperationLog::AppendLogLine(std::string_view message) {
  // Stamped on the window thread, so the stamps in the log never go back.
  ui_thread_.Invoke([&] { log_.AppendText(common::LogStamp().append(message)); });
}

}  // namespace app
