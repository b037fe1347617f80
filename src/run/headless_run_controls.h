#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_controls.h"

namespace run {

struct ControlChange {
  RunControl control = RunControl::kStart;
  bool enabled = false;

  bool operator==(const ControlChange&) const = default;
};

// The run's controls as plain data, recording every state change in order.
// Like any window, touch it only on the window thread.
class HeadlessRunControls final : public RunControls {
 public:
  HeadlessRunControls();

  bool IsEnabled(RunControl control) const override;
  void SetEnabled(RunControl control, bool enabled) override;
  std::string PauseButtonCaption() const override;
  void SetPauseButtonCaption(std::string_view caption) override;

  const std::vector<ControlChange>& Changes() const;

 private:
  std::array<bool, kRunControlCount> enabled_{};
  std::string pause_caption_;
  std::vector<ControlChange> changes_;
};

}  // namespace run
