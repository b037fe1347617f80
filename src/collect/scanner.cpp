#include "collect/scanner.h"

#include <utility>

namespace collect {

Scanner::Waits Scanner::DefaultRetryWaits() {
  using std::chrono::seconds;
  return {seconds(2), seconds(4), seconds(8)};
}

Scanner::Scanner(Waits retry_waits) : retry_waits_(std::move(retry_waits)) {}

Scanner::~Scanner() {
  Stop();
  WaitUntilIdle();
}

void Scanner::Stop() { stop_.request_stop(); }

void Scanner::Start(std::function<void(std::stop_token)> body) {
  std::lock_guard lock(mutex_);
  ReapFinished();
  Worker& worker = workers_.emplace_back();
  ++running_;
  worker.thread = std::thread([this, &worker, body = std::move(body), stop = stop_.get_token()] {
    body(stop);
    // Notify under the lock: once running_ is 0 the scanner may be destroyed.
    std::lock_guard done(mutex_);
    worker.finished = true;
    --running_;
    idle_.notify_all();
  });
}

void Scanner::WaitUntilIdle() {
  std::list<Worker> ended;
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
    ended.swap(workers_);
  }
  for (auto& worker : ended) worker.thread.join();
}

// A finished thread has nothing left to do but return, so the join is immediate;
// it keeps a long-lived scanner from piling up ended threads.
void Scanner::ReapFinished() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->finished) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace collect
