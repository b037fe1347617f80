#include "run/run_controls.h"

#include "common/encoding.h"

namespace run {

std::string PauseCaption() { return common::Gbk("暂停"); }

std::string ResumeCaption() { return common::Gbk("继续"); }

void ShowRunning(RunControls& controls, bool running) {
  for (int index = 0; index < kRunControlCount; ++index) {
    const auto control = static_cast<RunControl>(index);
    const bool run_button = control == RunControl::kPause || control == RunControl::kStop;
    controls.SetEnabled(control, run_button == running);
  }
}

}  // namespace run
