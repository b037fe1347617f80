#include "common/ui_thread.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/headless_ui_thread.h"

namespace common {
namespace {

// A one-shot signal between threads.
class Latch {
 public:
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

TEST(UiThreadTest, InvokeFromWorkersRunsOnTheWindowThreadAndWaits) {
  HeadlessUiThread ui;
  EXPECT_FALSE(ui.IsWindowThread());
  // Touched only on the window thread, so it needs no lock; each worker reads
  // its own result after Invoke returned.
  int calls = 0;
  int off_thread_calls = 0;
  constexpr int kWorkers = 4;
  constexpr int kCallsEach = 200;
  std::vector<int> last_seen(kWorkers, -1);
  std::vector<std::thread> workers;
  workers.reserve(kWorkers);
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < kCallsEach; ++i) {
        int seen = -1;
        ui.Invoke([&] {
          if (!ui.IsWindowThread()) ++off_thread_calls;
          seen = ++calls;
        });
        last_seen[w] = seen;  // the call has finished: its write is visible
      }
    });
  }
  for (auto& worker : workers) worker.join();
  ui.Invoke([&] {
    EXPECT_EQ(calls, kWorkers * kCallsEach);
    EXPECT_EQ(off_thread_calls, 0);
  });
  for (int w = 0; w < kWorkers; ++w) EXPECT_GT(last_seen[w], 0) << "worker " << w;
}

TEST(UiThreadTest, InvokeOnTheWindowThreadRunsInline) {
  HeadlessUiThread ui;
  std::vector<std::string> order;
  ui.Invoke([&] {
    order.push_back("outer");
    ui.Invoke([&] {
      order.push_back("inner");
      ui.Invoke([&] { order.push_back("innermost"); });
    });
    order.push_back("after");
  });
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "innermost", "after"}));
}

TEST(UiThreadTest, CallReturnsTheResult) {
  HeadlessUiThread ui;
  EXPECT_TRUE(ui.Call([&] { return ui.IsWindowThread(); }));
  const auto owned = ui.Call([] { return std::make_unique<std::string>("row"); });
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(*owned, "row");

  int counter = 0;
  auto increment = [&counter] { ++counter; };
  ui.Call(increment);
  EXPECT_EQ(counter, 1);

  // Inline on the window thread, too.
  const int nested = ui.Call([&] { return ui.Call([] { return 41; }) + 1; });
  EXPECT_EQ(nested, 42);
}

TEST(UiThreadTest, WindowThreadWaitingForAWorkerRunsItsCalls) {
  HeadlessUiThread ui;
  std::thread worker;
  bool worker_call_on_window_thread = false;
  bool worker_finished_during_wait = false;
  // Outlive the worker, which may still be notifying when the wait ends.
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  ui.Invoke([&] {
    worker = std::thread([&] {
      ui.Invoke([&] { worker_call_on_window_thread = ui.IsWindowThread(); });
      {
        std::lock_guard lock(mutex);
        done = true;
      }
      finished.notify_all();
    });
    // Waits the way stopping a run does: on the worker's condition, running
    // the window calls queued meanwhile. The worker is blocked in Invoke, so
    // without ProcessPendingEvents this wait would never end.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::unique_lock lock(mutex);
    while (!done && std::chrono::steady_clock::now() < give_up) {
      lock.unlock();
      ui.ProcessPendingEvents();
      lock.lock();
      finished.wait_for(lock, std::chrono::milliseconds(5), [&] { return done; });
    }
    worker_finished_during_wait = done;
  });
  worker.join();  // if the wait gave up, the worker's call runs now
  EXPECT_TRUE(worker_finished_during_wait);
  EXPECT_TRUE(worker_call_on_window_thread);
}

TEST(UiThreadTest, DestructorLetsTheRunningCallFinishAndReleasesItsCaller) {
  auto ui = std::make_unique<HeadlessUiThread>();
  HeadlessUiThread* raw = ui.get();
  Latch started;
  Latch release;
  bool call_finished = false;
  std::thread caller([&] {
    raw->Invoke([&] {
      started.Open();
      release.Wait();
      call_finished = true;
    });
  });
  started.Wait();
  std::thread destroyer([&] { ui.reset(); });
  release.Open();
  destroyer.join();
  caller.join();
  EXPECT_TRUE(call_finished);
  EXPECT_EQ(ui, nullptr);
}

}  // namespace
}  // namespace common
