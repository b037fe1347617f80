#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "common/ui_thread.h"

namespace common {

// A window thread without a window: one thread that runs queued calls in order.
class HeadlessUiThread final : public UiThread {
 public:
  HeadlessUiThread();
  ~HeadlessUiThread() override;  // runs what is queued, then ends the thread
  HeadlessUiThread(const HeadlessUiThread&) = delete;
  HeadlessUiThread& operator=(const HeadlessUiThread&) = delete;

  void Invoke(const std::function<void()>& fn) override;
  void ProcessPendingEvents() override;
  bool IsWindowThread() const override;

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace common
