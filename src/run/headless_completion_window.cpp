#include "run/headless_completion_window.h"

namespace run {

void HeadlessCompletionWindow::Open(const Completion& completion) { opened_.push_back(completion); }

const std::vector<Completion>& HeadlessCompletionWindow::Opened() const { return opened_; }

}  // namespace run
