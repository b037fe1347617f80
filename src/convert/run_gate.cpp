#include "convert/run_gate.h"

namespace convert {

void RunGate::Reset() {
  std::lock_guard lock(mutex_);
  paused_ = false;
  stop_ = std::stop_source();
}

void RunGate::Pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
}

void RunGate::Resume() {
  std::lock_guard lock(mutex_);
  paused_ = false;
  resumed_.notify_all();
}

void RunGate::Stop() {
  std::lock_guard lock(mutex_);
  stop_.request_stop();
  resumed_.notify_all();
}

bool RunGate::StopRequested() const {
  std::lock_guard lock(mutex_);
  return stop_.stop_requested();
}

std::stop_token RunGate::StopToken() const {
  std::lock_guard lock(mutex_);
  return stop_.get_token();
}

bool RunGate::Pass() const {
  std::unique_lock lock(mutex_);
  resumed_.wait(lock, [this] { return !paused_ || stop_.stop_requested(); });
  return !stop_.stop_requested();
}

}  // namespace convert
