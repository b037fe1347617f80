#include "common/headless_ui_thread.h"

#include <exception>
#include <future>

namespace common {

HeadlessUiThread::HeadlessUiThread() : thread_([this] { Run(); }) {}

HeadlessUiThread::~HeadlessUiThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void HeadlessUiThread::Invoke(const std::function<void()>& fn) {
  if (IsWindowThread()) {
    fn();
    return;
  }
  std::packaged_task<void()> task(fn);
  auto done = task.get_future();
  {
    // Notify under the lock: once the call has run, the thread object may be gone.
    std::lock_guard lock(mutex_);
    queue_.emplace_back([&task] { task(); });
    wake_.notify_all();
  }
  done.get();  // rethrows what fn threw, on the calling thread
}

void HeadlessUiThread::ProcessPendingEvents() {
  if (!IsWindowThread()) return;
  std::deque<std::function<void()>> pending;
  {
    std::lock_guard lock(mutex_);
    pending.swap(queue_);
  }
  for (auto& call : pending) call();
}

bool HeadlessUiThread::IsWindowThread() const {
  return std::this_thread::get_id() == thread_.get_id();
}

void HeadlessUiThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left to run
    auto call = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    call();
    lock.lock();
  }
}

}  // namespace common
