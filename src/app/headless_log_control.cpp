#include "app/headless_log_control.h"

namespace app {

std::string HeadlessLogControl::Text() const { return text_; }

void HeadlessLogControl::AppendText(std::string_view text) { text_ += text; }

}  // namespace app
