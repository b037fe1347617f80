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

  // Says what to answer instead of this page: a forced challenge for it, the
  // login wall, or (counting the request) the rate's slider page.
  Challenge Check(const PageFacts& page);

 private:
  using Clock = std::chrono::steady_clock;

  std::mutex mutex_;
  StrictOptions options_;
  std::deque<Clock::time_point> recent_;
  int challenges_left_ = 0;
};

}  // namespace market
