#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace collect {

// Owns the scanning threads. Nothing ever waits for a scan in the window, but
// the command line and the tests do, and no thread may outlive what it uses:
// the destructor stops the threads (a fetch in flight is aborted) and joins them.
class Scanner {
 public:
  using Waits = std::vector<std::chrono::milliseconds>;

  // 2 s, 4 s, 8 s: the waits before each new request for a result page that
  // came back as a verification page, one per retry.
  static Waits DefaultRetryWaits();

  explicit Scanner(Waits retry_waits = DefaultRetryWaits());
  ~Scanner();
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  // Runs body on a thread of its own; the token is stopped by Stop or the destructor.
  void Start(std::function<void(std::stop_token)> body);

  // Stops every thread, those started later too (a fetch in flight is
  // aborted): the command line ends a scan early this way and keeps the rows
  // already appended. Any thread.
  void Stop();

  // Blocks until every thread started so far has ended. Not on the window
  // thread: the scanning threads wait there for the window.
  void WaitUntilIdle();

  const Waits& RetryWaits() const { return retry_waits_; }

 private:
  struct Worker {
    std::thread thread;
    bool finished = false;
  };

  void ReapFinished();  // with mutex_ held

  const Waits retry_waits_;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::list<Worker> workers_;
  int running_ = 0;
  std::stop_source stop_;
};

}  // namespace collect
