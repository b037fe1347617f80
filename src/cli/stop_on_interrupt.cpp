#include "cli/stop_on_interrupt.h"

#include <cstdint>
#include <cstdio>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace cli {
namespace {

sigset_t InterruptSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

void BlockInterrupts() {
  const sigset_t set = InterruptSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopOnInterrupt::StopOnInterrupt(std::function<void(bool)> stop) : stop_(std::move(stop)) {
  BlockInterrupts();
  const sigset_t set = InterruptSet();
  interrupts_ = signalfd(-1, &set, SFD_CLOEXEC);
  done_ = eventfd(0, EFD_CLOEXEC);
  watcher_ = std::thread([this] { Watch(); });
}

StopOnInterrupt::~StopOnInterrupt() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = write(done_, &one, sizeof one);
  watcher_.join();
  close(done_);
  close(interrupts_);
  const sigset_t set = InterruptSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool StopOnInterrupt::AwaitInterrupt(int milliseconds) {
  pollfd watched[2] = {{interrupts_, POLLIN, 0}, {done_, POLLIN, 0}};
  if (poll(watched, 2, milliseconds) <= 0 || (watched[1].revents & POLLIN) != 0) return false;
  signalfd_siginfo info;
  return read(interrupts_, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
}

void StopOnInterrupt::Watch() {
  if (interrupts_ < 0 || done_ < 0 || !AwaitInterrupt(-1)) return;
  std::fputs("\nitempack-cli: stopping; press Ctrl-C again to leave out the partial package\n",
             stderr);
  stop_(!AwaitInterrupt(1000));
}

}  // namespace cli
