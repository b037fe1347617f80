#pragma once

#include <functional>
#include <initializer_list>
#include <signal.h>
#include <thread>

namespace cli {

// Blocks the signals in the calling thread and every thread it starts later,
// so that a SignalWatcher made afterwards for them receives them. Call it
// before any thread starts.
void BlockSignals(std::initializer_list<int> signals);
// BlockSignals({SIGINT}): what StopOnInterrupt watches.
void BlockInterrupts();

// Reads the signals on a thread of its own instead of letting them end the
// process. `on_signal` runs on that thread when the first one comes, at most
// once; it may wait for more with AwaitSignal.
class SignalWatcher {
 public:
  SignalWatcher(std::initializer_list<int> signals, std::function<void(SignalWatcher&)> on_signal);
  ~SignalWatcher();  // ends the watcher and unblocks the signals
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

  // Waits for one of the signals or the end (-1: without limit); true when a
  // signal came. Only from `on_signal`.
  bool AwaitSignal(int milliseconds);

 private:
  void Watch();

  sigset_t signals_;
  std::function<void(SignalWatcher&)> on_signal_;
  int signal_fd_ = -1;  // a signalfd reading the signals
  int done_ = -1;       // an eventfd the destructor writes
  std::thread watcher_;
};

// Ctrl-C during a run: once stops it with a partial package, twice (the second
// within a second of the first) stops it without one.
class StopOnInterrupt {
 public:
  // `stop(with_package)` runs on the watcher's thread, at most once.
  explicit StopOnInterrupt(std::function<void(bool with_package)> stop);

 private:
  SignalWatcher watcher_;
};

}  // namespace cli
