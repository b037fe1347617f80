#include "run/headless_run_controls.h"

#include <cstddef>

namespace run {

HeadlessRunControls::HeadlessRunControls() : pause_caption_(PauseCaption()) {
  enabled_.fill(true);
  enabled_[static_cast<std::size_t>(RunControl::kPause)] = false;
  enabled_[static_cast<std::size_t>(RunControl::kStop)] = false;
}

bool HeadlessRunControls::IsEnabled(RunControl control) const {
  return enabled_[static_cast<std::size_t>(control)];
}

void HeadlessRunControls::SetEnabled(RunControl control, bool enabled) {
  enabled_[static_cast<std::size_t>(control)] = enabled;
  changes_.push_back({control, enabled});
}

std::string HeadlessRunControls::PauseButtonCaption() const { return pause_caption_; }

void HeadlessRunControls::SetPauseButtonCaption(std::string_view caption) {
  pause_caption_ = caption;
}

const std::vector<ControlChange>& HeadlessRunControls::Changes() const { return changes_; }

}  // namespace run
