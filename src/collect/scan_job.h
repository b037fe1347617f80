#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/list/item_list_row.h"
#include "collect/answer_kind.h"
#include "collect/collect_rules.h"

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

// How a scan ended, told when its last page is done.
struct ScanEnd {
  int failed_pages = 0;  // not read
  int duplicates = 0;    // rows the rules left out as already listed
  int out_of_range = 0;  // rows the rules left out for their price
};

// Pages not read, of every kind (item, first and result pages), by what the
// marketplace did instead.
struct UnreadPages {
  int login_walls = 0;
  int challenges = 0;  // still verification pages after every retry
  int denials = 0;     // still refused after every retry
  int network_failures = 0;

  bool Any() const { return login_walls + challenges + denials + network_failures > 0; }
  UnreadPages operator-(const UnreadPages& before) const;
  bool operator==(const UnreadPages&) const = default;
};

// The scan state shared by every scanning thread; one for the program. Each
// operation is one step under its lock. A replacement restarts the page count,
// and every thread, of this scan or an earlier one, claims its next page from
// the new job: the threads are interchangeable, only the job says what to read.
class ScanJob {
 public:
  // The filter decides which rows of the new scan's pages are added.
  void Replace(ScanTarget target, RowFilter filter = {});

  // The next page (nextPage + 1), or nothing when every page is claimed.
  std::optional<PageClaim> Claim();

  // nextPage has reached pageTotal.
  bool AllPagesClaimed() const;

  // Marks a claimed page as done; `failed` when it could not be read. When it
  // was the last page of the current job to be done, tells how the job ended;
  // nothing otherwise, nor for a page of a replaced job.
  std::optional<ScanEnd> Finish(const PageClaim& claim, bool failed);

  // The rows of a claimed page that the current filter admits, in order. A
  // replaced job's page goes through the current filter too, which knows the
  // rows listed since; its rows left out count for no scan's end.
  std::vector<app::ItemListRow> Admit(const PageClaim& claim, std::vector<app::ItemListRow> rows);
  // A typed item's ID, added to the list: a scan going on leaves it out now.
  void NoteListed(const std::string& id);
  // A typed item the rules left out.
  void CountSkipped();
  // Rows the rules left out, over every job and typed item so far: a caller
  // that waits for a collect compares it before and after.
  int SkippedRows() const;

  // Counts the rows a claimed page appended; those of a replaced job's page
  // are not the current scan's.
  void CountRows(const PageClaim& claim, int rows);

  // Any thread; the window polls it to show the scan going on.
  ScanProgress Progress() const;

  // Pages that could not be read, over every job so far: a caller that waits
  // for a scan compares it before and after.
  int FailedPages() const;

  // A page of any kind not read because the marketplace answered `kind`.
  void CountUnread(AnswerKind kind);
  // Over every job and typed item so far, compared before and after as FailedPages.
  UnreadPages Unread() const;

  // A claimed page showed the sign-in page: the current scan claims no page
  // after the ones claimed already, and ends when those are done. True for the
  // first such page of the scan, which says so once.
  bool StopAtLoginWall(const PageClaim& claim);

 private:
  mutable std::mutex mutex_;
  ScanTarget target_;
  std::int32_t next_page_ = 0;
  std::uint64_t scan_ = 0;
  std::int32_t pages_done_ = 0;
  int pages_failed_ = 0;
  int rows_ = 0;
  RowFilter filter_;
  int duplicates_ = 0;
  int out_of_range_ = 0;
  int failed_pages_ = 0;  // every job's
  bool stopped_at_login_ = false;
  UnreadPages unread_;    // every job's
  int skipped_rows_ = 0;  // every job's
};

}  // namespace collect
