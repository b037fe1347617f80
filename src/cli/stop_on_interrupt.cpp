#include "cli/stop_on_interrupt.h"

#include <cstdint>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <utility>

namespace cli {
namespace {

sigset_t SetOf(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : signals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void BlockSignals(std::initializer_list<int> signals) {
  const sigset_t set = SetOf(signals);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void BlockInterrupts() { BlockSignals({SIGINT}); }

SignalWatcher::SignalWatcher(std::initializer_list<int> signals,
                             std::function<void(SignalWatcher&)> on_signal)
    : signals_(SetOf(signals)), on_signal_(std::move(on_signal)) {
  BlockSignals(signals);
  signal_fd_ = signalfd(-1, &signals_, SFD_CLOEXEC);
  done_ = eventfd(0, EFD_CLOEXEC);
  watcher_ = std::thread([this] { Watch(); });
}

SignalWatcher::~SignalWatcher() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = write(done_, &one, sizeof one);
  watcher_.join();
  close(done_);
  close(signal_fd_);
  pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr);
}

bool SignalWatcher::AwaitSignal(int milliseconds) {
  pollfd watched[2] = {{signal_fd_, POLLIN, 0}, {done_, POLLIN, 0}};
  if (poll(watched, 2, milliseconds) <= 0 || (watched[1].revents & POLLIN) != 0) return false;
  signalfd_siginfo info;
  return read(signal_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
}

void SignalWatcher::Watch() {
  if (signal_fd_ < 0 || done_ < 0 || !AwaitSignal(-1)) return;
  on_signal_(*this);
}

StopOnInterrupt::StopOnInterrupt(std::function<void(bool)> stop)
    : watcher_({SIGINT}, [stop = std::move(stop)](SignalWatcher& watcher) {
        std::fputs(
            "\nitempack-cli: stopping; press Ctrl-C again to leave out the partial package\n",
            stderr);
        stop(!watcher.AwaitSignal(1000));
      }) {}

}  // namespace cli
