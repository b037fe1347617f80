#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace collect {

// What the list key of a list scan stands for.
enum class ListKind : std::int32_t {
  kNone = 0,
  kScid = 1,          // a shop category by its scid value
  kCategory = 2,      // a category by its catId value or "category-" path
  kWholeAddress = 3,  // a search or category list whose address is the base of every page
};

// The shop or list a scan works through.
struct ScanTarget {
  std::string scheme = "http";  // of the typed address; the pages and item rows use it too
  std::string shop_host;
  ListKind list_kind = ListKind::kNone;
  std::string list_key;
  std::int32_t page_total = 0;
};

// One claimed page with the job's values at the moment of the claim, so a page
// is always fetched with values of one job, never half of each.
struct PageClaim {
  ScanTarget target;
  std::int32_t page = 0;
  std::uint64_t scan = 0;  // which job the page belongs to
};

// How far the current scan has got, all values of one moment.
struct ScanProgress {
  bool scanning = false;  // some page of the current scan is not done yet
  std::int32_t page_total = 0;
  std::int32_t pages_done = 0;  // read, or given up as not readable
  int rows = 0;                 // appended by the current scan alone

  bool operator==(const ScanProgress&) const = default;
};

// The scan state shared by every scanning thread; one for the program. Each
// operation is one step under its lock. A replacement restarts the page count,
// and every thread, of this scan or an earlier one, claims its next page from
// the new job: the threads are interchangeable, only the job says what to read.
class ScanJob {
 public:
  void Replace(ScanTarget target);

  // The next page (nextPage + 1), or nothing when every page is claimed.
  std::optional<PageClaim> Claim();

  // nextPage has reached pageTotal.
  bool AllPagesClaimed() const;

  // Marks a claimed page as done; `failed` when it could not be read. When it
  // was the last page of the current job to be done, gives how many of the
  // job's pages failed; nothing otherwise, nor for a page of a replaced job.
  std::optional<int> Finish(const PageClaim& claim, bool failed);

  // Counts the rows a claimed page appended; those of a replaced job's page
  // are not the current scan's.
  void CountRows(const PageClaim& claim, int rows);

  // Any thread; the window polls it to show the scan going on.
  ScanProgress Progress() const;

  // Pages that could not be read, over every job so far: a caller that waits
  // for a scan compares it before and after.
  int FailedPages() const;

 private:
  mutable std::mutex mutex_;
  ScanTarget target_;
  std::int32_t next_page_ = 0;
  std::uint64_t scan_ = 0;
  std::int32_t pages_done_ = 0;
  int pages_failed_ = 0;
  int rows_ = 0;
  int failed_pages_ = 0;  // every job's
};

}  // namespace collect
