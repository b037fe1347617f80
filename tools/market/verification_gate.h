#pragma once

#include <chrono>
#include <deque>
#include <mutex>

#include "market/strict_options.h"

namespace market {

// Decides, request by request, whether a page is answered or challenged, by
// the rule of StrictOptions. Safe to share between connections and hosts.
class VerificationGate {
 public:
  explicit VerificationGate(StrictOptions options);

  // Counts one request for page `page` (0: a page without number, never forced)
  // and says what to answer instead of it.
  Challenge Check(int page);

 private:
  using Clock = std::chrono::steady_clock;

  std::mutex mutex_;
  StrictOptions options_;
  std::deque<Clock::time_point> recent_;
  int challenges_left_ = 0;
};

}  // namespace market
