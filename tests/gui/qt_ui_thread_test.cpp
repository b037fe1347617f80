/*
 * Checks how QtUiThread runs work on the thread that owns `context`. Worker threads block in Call
 * while the GUI thread pumps events with PumpUntil, so every call runs there, one after another.
 * Calls made on the GUI thread itself run at once, even when nested.
 */
#include "gui/qt_ui_thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QObject>
#include <QThread>

namespace gui {
namespace {

using namespace std::chrono_literals;

// The GUI thread keeps its window answering while it waits for workers that
// may themselves wait in Invoke, as the core does when it joins them.
template <typename Done>
bool PumpUntil(common::UiThread& ui, std::mutex& mutex, std::condition_variable& changed,
               Done done) {
  // The 30 s limit makes a stuck worker fail the test instead of hanging it.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  std::unique_lock lock(mutex);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Unlocking lets a worker that finishes during the pump take the mutex and count itself.
    lock.unlock();
    ui.ProcessPendingEvents();
    lock.lock();
    // Calls posted by workers run only inside ProcessPendingEvents, so the wait is capped at 10 ms
    // and the loop pumps again rather than sleeping until notified.
    changed.wait_for(lock, 10ms, done);
  }
  return true;
}

TEST(QtUiThreadTest, WorkersRunTheirCallsOnTheGuiThreadInTurn) {
  QObject context;
  QtUiThread ui(context);
  ASSERT_TRUE(ui.IsWindowThread());
  constexpr int kWorkers = 4;
  constexpr int kCallsEach = 100;
  int calls = 0;  // GUI thread only
  // Counts calls whose lambda ran away from context's thread; it stays 0 when every Call runs on
  // the GUI thread.
  int off_thread_calls = 0;
  std::mutex mutex;
  std::condition_variable changed;
  int finished = 0;
  std::vector<int> results(kWorkers, 0);
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      // Read on the worker and checked after its calls.
      bool worker_sees_window_thread = ui.IsWindowThread();
      for (int i = 0; i < kCallsEach; ++i) {
        // `calls` is an unguarded int, so the final total of 400 (4 × 100) holds only if the calls
        // run one at a time on one thread.
        results[w] = ui.Call([&] {
          if (QThread::currentThread() != context.thread()) ++off_thread_calls;
          return ++calls;
        });
      }
      EXPECT_FALSE(worker_sees_window_thread);
      {
        std::lock_guard lock(mutex);
        ++finished;
      }
      changed.notify_all();
    });
  }
  // The GUI thread must pump before joining; joining first would block it while the workers wait
  // on it in Call.
  const bool all_done = PumpUntil(ui, mutex, changed, [&] { return finished == kWorkers; });
  // Joining before ASSERT_TRUE keeps the test from leaving with joinable threads, which would call
  // std::terminate.
  for (auto& worker : workers) worker.join();
  ASSERT_TRUE(all_done);
  EXPECT_EQ(calls, kWorkers * kCallsEach);
  EXPECT_EQ(off_thread_calls, 0);
  for (int w = 0; w < kWorkers; ++w) EXPECT_GT(results[w], 0) << "worker " << w;
}

TEST(QtUiThreadTest, CallsOnTheGuiThreadRunInline) {
  QObject context;
  QtUiThread ui(context);
  std::vector<int> order;
  // The nested Invoke runs immediately on the GUI thread, giving 1, 2, 3; a queued call would put
  // 2 after 3.
  ui.Invoke([&] {
    order.push_back(1);
    ui.Invoke([&] { order.push_back(2); });
    order.push_back(3);
  });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ui.Call([] { return 42; }), 42);
}

}  // namespace
}  // namespace gui
