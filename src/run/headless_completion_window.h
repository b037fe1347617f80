#pragma once

#include <vector>

#include "run/completion.h"

namespace run {

// A completion window without a screen: records what each opening showed.
// Like any window, touch it only on the window thread.
class HeadlessCompletionWindow final : public CompletionWindow {
 public:
  void Open(const Completion& completion) override;

  const std::vector<Completion>& Opened() const;

 private:
  std::vector<Completion> opened_;
};

}  // namespace run
