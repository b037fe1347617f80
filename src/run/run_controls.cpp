#include "run/run_controls.h"

#include "common/encoding.h"

using namespace common::literals;

namespace run {

std::string PauseCaption() { return "暂停"_gbk; }

std::string ResumeCaption() { return "继续"_gbk; }

void ShowRunning(RunControls& controls, bool running) {
  for (int index = 0; index < kRunControlCount; ++index) {
    const auto control = static_cast<RunControl>(index);
    const bool run_button = control == RunControl::kPause || control == RunControl::kStop;
    controls.SetEnabled(control, run_button == running);
  }
}

}  // namespace run
