#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace convert {

// Pause and stop of a run's workers. Workers pass the gate before each row,
// request and image: while the run is paused they wait there, holding no lock
// and no transfer, so the window and stop stay free. Stop wakes them and
// aborts the transfers in flight through the stop token.
class RunGate {
 public:
  // Open, not paused, with a new stop token: for a new run.
  void Reset();
  void Pause();
  void Resume();
  void Stop();

  bool StopRequested() const;
  std::stop_token StopToken() const;

  // Waits while paused. True to go on; false once stopped.
  bool Pass() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable resumed_;
  bool paused_ = false;
  std::stop_source stop_;
};

}  // namespace convert
