#pragma once

#include <functional>
#include <thread>

namespace cli {

// Blocks Ctrl-C in the calling thread and every thread it starts later, so that
// a StopOnInterrupt made afterwards receives it. Call it before any thread starts.
void BlockInterrupts();

// Ctrl-C during a run: once stops it with a partial package, twice (the second
// within a second of the first) stops it without one.
class StopOnInterrupt {
 public:
  // `stop(with_package)` runs on the watcher's thread, at most once.
  explicit StopOnInterrupt(std::function<void(bool with_package)> stop);
  ~StopOnInterrupt();  // ends the watcher and unblocks the signal
  StopOnInterrupt(const StopOnInterrupt&) = delete;
  StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

 private:
  void Watch();
  // Waits for Ctrl-C or the end (-1: without limit); true when Ctrl-C came.
  bool AwaitInterrupt(int milliseconds);

  std::function<void(bool)> stop_;
  int interrupts_ = -1;  // a signalfd reading SIGINT
  int done_ = -1;        // an eventfd the destructor writes
  std::thread watcher_;
};

}  // namespace cli
