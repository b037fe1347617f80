/*
 * Supplies the pause button's two captions and enables each run control for a state: pause and
 * stop only while running, every other one only when not.
 */
#include "run/run_controls.h"

#include "run/messages.h"

namespace run {

std::string PauseCaption() { return messages::Pause(); }

std::string ResumeCaption() { return messages::Resume(); }

void ShowRunning(RunControls& controls, bool running) {
  for (int index = 0; index < kRunControlCount; ++index) {
    const auto control = static_cast<RunControl>(index);
    const bool run_button = control == RunControl::kPause || control == RunControl::kStop;
    controls.SetEnabled(control, run_button == running);
  }
}

}  // namespace run
