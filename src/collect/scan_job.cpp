#include "collect/scan_job.h"

#include <utility>

namespace collect {

void ScanJob::Replace(ScanTarget target) {
  std::lock_guard lock(mutex_);
  target_ = std::move(target);
  next_page_ = 0;
  ++scan_;
  pages_done_ = 0;
  pages_failed_ = 0;
  rows_ = 0;
}

std::optional<PageClaim> ScanJob::Claim() {
  std::lock_guard lock(mutex_);
  if (next_page_ >= target_.page_total) return std::nullopt;
  ++next_page_;
  return PageClaim{target_, next_page_, scan_};
}

bool ScanJob::AllPagesClaimed() const {
  std::lock_guard lock(mutex_);
  return next_page_ == target_.page_total;
}

std::optional<int> ScanJob::Finish(const PageClaim& claim, bool failed) {
  std::lock_guard lock(mutex_);
  if (failed) ++failed_pages_;
  if (claim.scan != scan_) return std::nullopt;
  if (failed) ++pages_failed_;
  if (++pages_done_ != target_.page_total) return std::nullopt;
  return pages_failed_;
}

void ScanJob::CountRows(const PageClaim& claim, int rows) {
  std::lock_guard lock(mutex_);
  if (claim.scan == scan_) rows_ += rows;
}

ScanProgress ScanJob::Progress() const {
  std::lock_guard lock(mutex_);
  return {.scanning = pages_done_ < target_.page_total,
          .page_total = target_.page_total,
          .pages_done = pages_done_,
          .rows = rows_};
}

int ScanJob::FailedPages() const {
  std::lock_guard lock(mutex_);
  return failed_pages_;
}

}  // namespace collect
