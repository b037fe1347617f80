#include "collect/scan_thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/address_box.h"
#include "app/list/item_list.h"
#include "app/operation_log.h"
#include "collect/collect_context.h"
#include "collect/messages.h"
#include "collect/page_address.h"
#include "collect/page_answer.h"
#include "collect/page_items.h"
#include "collect/page_text.h"
#include "collect/scan_job.h"
#include "collect/scanner.h"
#include "common/ui_thread.h"

namespace collect {
namespace {

std::vector<app::ItemListRow> RowsOf(const PageItems& page, const ScanTarget& target,
                                     const MarketHosts& hosts) {
  std::vector<app::ItemListRow> rows;
  rows.reserve(page.items.size());
  for (const PageItem& item : page.items) {
    rows.push_back({item.name, item.price, ItemAddress(target, hosts.item_host, item.identifier),
                    item.identifier});
  }
  return rows;
}

// False when the stop came first.
bool WaitUnlessStopped(std::chrono::milliseconds wait, const std::stop_token& stop) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  woken.wait_for(lock, stop, wait, [] { return false; });
  return !stop.stop_requested();
}

// The page's answer, asked for again after each wait while it comes back as a
// verification or refused page; the last answer when it still does after the
// last wait or when the scan is stopped meanwhile.
PageAnswer ReadResultPage(const CollectContext& context, const std::string& address, int page,
                          const std::stop_token& stop) {
  const Scanner::Waits& waits = context.scanner.RetryWaits();
  for (std::size_t retry = 0;; ++retry) {
    PageAnswer answer = FetchAnswer(address, context.hosts.login_host, stop);
    const bool refused =
        answer.kind == AnswerKind::kChallenge || answer.kind == AnswerKind::kDenial;
    if (!refused || retry == waits.size()) return answer;
    if (retry == 0) {
      context.log.AppendLogLine(answer.kind == AnswerKind::kChallenge
                                    ? messages::PageNeedsVerification(page)
                                    : messages::PageDenied(page));
    }
    if (!WaitUnlessStopped(waits[retry], stop)) return answer;
  }
}

// Logs why a claimed page was not read, and counts it; a sign-in page ends the scan.
void NoteUnread(const CollectContext& context, const PageClaim& claim, const PageAnswer& answer) {
  switch (answer.kind) {
    case AnswerKind::kLoginWall:
      if (context.job.StopAtLoginWall(claim)) {
        context.log.AppendLogLine(messages::LoginRequired());
      }
      context.log.AppendLogLine(messages::PageBehindLogin(claim.page));
      break;
    case AnswerKind::kNetworkFailure:
      context.log.AppendLogLine(messages::PageNotFetched(claim.page, answer.failure));
      break;
    default:
      context.log.AppendLogLine(messages::PageNotRead(claim.page));
      break;
  }
  context.job.CountUnread(answer.kind);
}

}  // namespace

void ScanThread(int number, const CollectContext& context, const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    const std::optional<PageClaim> claim = context.job.Claim();
    if (!claim) return;
    const auto address = PageAddress(context.address_box.Mode(), *claim);
    // A page without an address is read as one without items.
    const PageAnswer answer =
        address ? ReadResultPage(context, *address, claim->page, stop) : PageAnswer{};
    if (stop.stop_requested()) return;
    const bool read = answer.kind == AnswerKind::kPage;
    if (read) {
      context.log.AppendLogLine(
          messages::ReadingPage(number, claim->page, claim->target.page_total));
      auto rows = RowsOf(ItemsOfRegion(ScanRegion(answer.text)), claim->target, context.hosts);
      // One window step for the whole page keeps its rows together and in
      // order, and a row the rules admit is in the list before another page
      // is weighed against it.
      context.ui_thread.Invoke([&] {
        rows = context.job.Admit(*claim, std::move(rows));
        for (const auto& row : rows) context.item_list.AppendRow(row);
      });
      context.job.CountRows(*claim, static_cast<int>(rows.size()));
      context.log.AppendLogLine(messages::PageRead(number, context.item_list.RowCount()));
    } else {
      NoteUnread(context, *claim, answer);
    }
    if (context.job.AllPagesClaimed()) {
      context.log.AppendLogLine(messages::ScanDone(context.item_list.RowCount()));
    }
    // Every other page's lines are in by now, so these lines are the scan's last.
    const std::optional<ScanEnd> end = context.job.Finish(*claim, !read);
    if (!end) continue;
    if (end->failed_pages > 0) context.log.AppendLogLine(messages::PagesNotRead(end->failed_pages));
    if (end->duplicates > 0)
      context.log.AppendLogLine(messages::DuplicatesSkipped(end->duplicates));
    if (end->out_of_range > 0) {
      context.log.AppendLogLine(messages::OutOfRangeSkipped(end->out_of_range));
    }
  }
}

}  // namespace collect
