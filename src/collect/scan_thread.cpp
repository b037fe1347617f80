#include "collect/scan_thread.h"

#include <optional>
#include <string>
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

}  // namespace

void ScanThread(int number, const CollectContext& context, const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    const std::optional<PageClaim> claim = context.job.Claim();
    if (!claim) return;
    const auto address = PageAddress(context.address_box.Mode(), *claim);
    const std::string page_text =
        address ? PageText(net::FetchPage(*address, {.stop = stop})) : std::string();
    if (stop.stop_requested()) return;
    context.log.AppendLogLine(messages::ReadingPage(number, claim->page, claim->target.page_total));

    const auto rows = RowsOf(ItemsOfRegion(ScanRegion(page_text)), claim->target, context.hosts);
    // One window step for the whole page keeps its rows together and in order.
    context.ui_thread.Invoke([&] {
      for (const auto& row : rows) context.item_list.AppendRow(row);
    });
    context.log.AppendLogLine(messages::PageRead(number, context.item_list.RowCount()));
    if (context.job.AllPagesClaimed()) {
      context.log.AppendLogLine(messages::ScanDone(context.item_list.RowCount()));
    }
  }
}

}  // namespace collect
