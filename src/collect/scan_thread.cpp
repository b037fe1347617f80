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
#include "collect/page_items.h"
#include "collect/page_text.h"
#include "collect/scan_job.h"
#include "collect/scanner.h"
#include "common/ui_thread.h"
#include "net/fetch_page.h"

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

// The page's text, asked for again after each wait while it comes back as a
// verification page; nothing when it still does after the last wait, or when
// the scan is stopped meanwhile.
std::optional<std::string> ReadResultPage(const CollectContext& context, const std::string& address,
                                          int page, const std::stop_token& stop) {
  const Scanner::Waits& waits = context.scanner.RetryWaits();
  for (std::size_t retry = 0;; ++retry) {
    std::string text = PageText(net::FetchPage(address, {.stop = stop}));
    if (!IsVerificationPage(text)) return text;
    if (retry == waits.size()) return std::nullopt;
    if (retry == 0) context.log.AppendLogLine(messages::PageNeedsVerification(page));
    if (!WaitUnlessStopped(waits[retry], stop)) return std::nullopt;
  }
}

}  // namespace

void ScanThread(int number, const CollectContext& context, const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    const std::optional<PageClaim> claim = context.job.Claim();
    if (!claim) return;
    const auto address = PageAddress(context.address_box.Mode(), *claim);
    const std::optional<std::string> page_text =
        address ? ReadResultPage(context, *address, claim->page, stop) : std::string();
    if (stop.stop_requested()) return;
    if (page_text) {
      context.log.AppendLogLine(
          messages::ReadingPage(number, claim->page, claim->target.page_total));
      auto rows = RowsOf(ItemsOfRegion(ScanRegion(*page_text)), claim->target, context.hosts);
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
      context.log.AppendLogLine(messages::PageNotRead(claim->page));
    }
    if (context.job.AllPagesClaimed()) {
      context.log.AppendLogLine(messages::ScanDone(context.item_list.RowCount()));
    }
    // Every other page's lines are in by now, so these lines are the scan's last.
    const std::optional<ScanEnd> end = context.job.Finish(*claim, !page_text);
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
