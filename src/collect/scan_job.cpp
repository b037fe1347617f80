/*
 * Holds the one scan job that all scanning threads share, with each ScanJob method doing its work
 * as one step under mutex_. Replace starts a job with a new scan number and zeroed per-scan
 * counts. Threads then Claim pages, Admit each page's rows through the filter, CountRows, and
 * Finish the claim; the last Finish of the job returns its ScanEnd. Each claim carries the scan
 * number it was taken under, so a replaced job's page still has its rows filtered but changes none
 * of the new job's counts. Failed pages, unread answers and skipped rows add up over every job.
 */
#include "collect/scan_job.h"

#include <utility>

namespace collect {

void ScanJob::Replace(ScanTarget target, RowFilter filter) {
  std::lock_guard lock(mutex_);
  target_ = std::move(target);
  next_page_ = 0;
  // Bumping scan_ marks every outstanding claim as a replaced job's; failed_pages_, unread_ and
  // skipped_rows_ are kept because they count over every job.
  ++scan_;
  pages_done_ = 0;
  pages_failed_ = 0;
  rows_ = 0;
  filter_ = std::move(filter);
  duplicates_ = 0;
  out_of_range_ = 0;
  stopped_at_login_ = false;
}

std::optional<PageClaim> ScanJob::Claim() {
  std::lock_guard lock(mutex_);
  if (next_page_ >= target_.page_total) return std::nullopt;
  // Pages count from 1: with page_total 3, claims return pages 1, 2 and 3, then nothing.
  ++next_page_;
  return PageClaim{target_, next_page_, scan_};
}

bool ScanJob::AllPagesClaimed() const {
  std::lock_guard lock(mutex_);
  return next_page_ == target_.page_total;
}

std::optional<ScanEnd> ScanJob::Finish(const PageClaim& claim, bool failed) {
  std::lock_guard lock(mutex_);
  // Counted before the scan check because failed_pages_ covers every job.
  if (failed) ++failed_pages_;
  if (claim.scan != scan_) return std::nullopt;
  if (failed) ++pages_failed_;
  // Equality means only one Finish of the current scan returns a ScanEnd: with page_total 3, it is
  // the third.
  if (++pages_done_ != target_.page_total) return std::nullopt;
  return ScanEnd{
      .failed_pages = pages_failed_, .duplicates = duplicates_, .out_of_range = out_of_range_};
}

std::vector<app::ItemListRow> ScanJob::Admit(const PageClaim& claim,
                                             std::vector<app::ItemListRow> rows) {
  std::lock_guard lock(mutex_);
  std::size_t kept = 0;
  for (auto& row : rows) {
    const Admission admission = filter_.Admit(row);
    if (admission == Admission::kAdded) {
      // Moves kept rows to the front in place, keeping their order; the address check avoids
      // moving a row onto itself.
      if (&rows[kept] != &row) rows[kept] = std::move(row);
      ++kept;
      continue;
    }
    ++skipped_rows_;
    // A replaced job's left-out rows go only into skipped_rows_, not into the current scan's
    // ScanEnd totals.
    if (claim.scan != scan_) continue;
    ++(admission == Admission::kDuplicate ? duplicates_ : out_of_range_);
  }
  rows.resize(kept);
  return rows;
}

void ScanJob::NoteListed(const std::string& id) {
  std::lock_guard lock(mutex_);
  filter_.NoteListed(id);
}

void ScanJob::CountSkipped() {
  std::lock_guard lock(mutex_);
  ++skipped_rows_;
}

int ScanJob::SkippedRows() const {
  std::lock_guard lock(mutex_);
  return skipped_rows_;
}

void ScanJob::CountRows(const PageClaim& claim, int rows) {
  std::lock_guard lock(mutex_);
  if (claim.scan == scan_) rows_ += rows;
}

ScanProgress ScanJob::Progress() const {
  std::lock_guard lock(mutex_);
  // With page_total 0, as before any Replace, scanning is false.
  return {.scanning = pages_done_ < target_.page_total,
          .page_total = target_.page_total,
          .pages_done = pages_done_,
          .rows = rows_};
}

int ScanJob::FailedPages() const {
  std::lock_guard lock(mutex_);
  return failed_pages_;
}

UnreadPages UnreadPages::operator-(const UnreadPages& before) const {
  return {.login_walls = login_walls - before.login_walls,
          .challenges = challenges - before.challenges,
          .denials = denials - before.denials,
          .network_failures = network_failures - before.network_failures};
}

void ScanJob::CountUnread(AnswerKind kind) {
  std::lock_guard lock(mutex_);
  switch (kind) {
    case AnswerKind::kLoginWall:
      ++unread_.login_walls;
      break;
    case AnswerKind::kChallenge:
      ++unread_.challenges;
      break;
    case AnswerKind::kDenial:
      ++unread_.denials;
      break;
    case AnswerKind::kNetworkFailure:
      ++unread_.network_failures;
      break;
    case AnswerKind::kPage:
      break;
  }
}

UnreadPages ScanJob::Unread() const {
  std::lock_guard lock(mutex_);
  return unread_;
}

bool ScanJob::StopAtLoginWall(const PageClaim& claim) {
  std::lock_guard lock(mutex_);
  if (claim.scan != scan_) return false;
  // The pages claimed already are done or in flight; the scan ends with them.
  target_.page_total = next_page_;
  // page_total is cut on every call for the current scan, but only the first call returns true, so
  // the caller reports the wall once.
  if (stopped_at_login_) return false;
  stopped_at_login_ = true;
  return true;
}

}  // namespace collect
