#include "app/headless_text_control.h"

namespace app {

std::string HeadlessTextControl::Text() const { return text_; }

void HeadlessTextControl::SetText(std::string_view text) { text_ = text; }

}  // namespace app
