#include "collect/scan_job.h"

#include <utility>

namespace collect {

void ScanJob::Replace(ScanTarget target) {
  std::lock_guard lock(mutex_);
  target_ = std::move(target);
  next_page_ = 0;
}

std::optional<PageClaim> ScanJob::Claim() {
  std::lock_guard lock(mutex_);
  if (next_page_ >= target_.page_total) return std::nullopt;
  ++next_page_;
  return PageClaim{target_, next_page_};
}

bool ScanJob::AllPagesClaimed() const {
  std::lock_guard lock(mutex_);
  return next_page_ == target_.page_total;
}

}  // namespace collect
