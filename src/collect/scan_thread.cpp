#include "collect/scan_thread.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/address_box.h"
#include "app/item_list.h"
#include "app/operation_log.h"
#include "collect/collect_context.h"
#include "collect/page_address.h"
#include "collect/page_items.h"
#include "collect/page_text.h"
#include "collect/scan_job.h"
#include "common/encoding.h"
#include "common/ui_thread.h"
#include "net/fetch_page.h"

using namespace common::literals;

namespace collect {
namespace {

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const auto part : parts) text += part;
  return text;
}

std::vector<app::ItemListRow> RowsOf(const PageItems& page, const MarketHosts& hosts) {
  std::vector<app::ItemListRow> rows;
  rows.reserve(page.items.size());
  for (const PageItem& item : page.items) {
    rows.push_back({item.name, item.price,
                    "http://" + hosts.item_host + "/item.htm?id=" + item.identifier,
                    item.identifier});
  }
  return rows;
}

}  // namespace

void ScanThread(int number, const CollectContext& context, const std::stop_token& stop) {
  static const std::string kThread = "  线程："_gbk;
  static const std::string kReading = "  正在读取宝贝列表 第：  "_gbk;
  static const std::string kPageOf = " 页\r\n"_gbk;
  static const std::string kRead = "  读取成功，成功提取了：  "_gbk;
  static const std::string kItems = "  个宝贝\r\n"_gbk;
  static const std::string kDone = "  宝贝下载完成 【共提取了：  "_gbk;
  static const std::string kDoneItems = "  个宝贝】\r\n"_gbk;
  const std::string thread = kThread + std::to_string(number);

  while (!stop.stop_requested()) {
    const std::optional<PageClaim> claim = context.job.Claim();
    if (!claim) return;
    const auto address = PageAddress(context.address_box.Mode(), *claim);
    const std::string page_text =
        address ? PageText(net::FetchPage(*address, {.stop = stop})) : std::string();
    if (stop.stop_requested()) return;
    context.log.AppendLogLine(Joined({thread, kReading, std::to_string(claim->page), " /",
                                      std::to_string(claim->target.page_total), kPageOf}));

    const auto rows = RowsOf(ItemsOfRegion(ScanRegion(page_text)), context.hosts);
    // One window step for the whole page keeps its rows together and in order.
    context.ui_thread.Invoke([&] {
      for (const auto& row : rows) context.item_list.AppendRow(row);
    });
    context.log.AppendLogLine(
        Joined({thread, kRead, std::to_string(context.item_list.RowCount()), kItems}));
    if (context.job.AllPagesClaimed()) {
      context.log.AppendLogLine(
          Joined({kDone, std::to_string(context.item_list.RowCount()), kDoneItems}));
    }
  }
}

}  // namespace collect
