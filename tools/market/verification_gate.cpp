#include "market/verification_gate.h"

#include <utility>

namespace market {
namespace {

bool Names(const ForcedChallenge& forced, const PageFacts& page) {
  return page.item ? forced.page == kItemPages : forced.page == page.number && page.number >= 1;
}

}  // namespace

VerificationGate::VerificationGate(StrictOptions options) : options_(std::move(options)) {}

Challenge VerificationGate::Check(const PageFacts& page) {
  std::lock_guard lock(mutex_);
  for (ForcedChallenge& forced : options_.forced) {
    if (forced.times > 0 && Names(forced, page)) {
      --forced.times;
      return forced.kind;
    }
  }
  if (!page.item && !page.signed_in && options_.login_wall.Covers(page.number)) {
    return Challenge::kLoginRedirect;
  }
  if (challenges_left_ > 0) {
    --challenges_left_;
    return Challenge::kSlider;
  }
  const auto now = Clock::now();
  recent_.push_back(now);
  while (!recent_.empty() && now - recent_.front() >= options_.verify_window) {
    recent_.pop_front();
  }
  if (static_cast<int>(recent_.size()) <= options_.verify_after) {
    return Challenge::kNone;
  }
  recent_.clear();
  challenges_left_ = options_.verify_answers - 1;
  return Challenge::kSlider;
}

}  // namespace market
