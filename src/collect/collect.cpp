#include "collect/collect.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/address_box.h"
#include "app/item_list.h"
#include "app/operation_log.h"
#include "collect/collect_context.h"
#include "collect/item_page.h"
#include "collect/list_target.h"
#include "collect/page_text.h"
#include "collect/scan_job.h"
#include "collect/scan_thread.h"
#include "collect/scanner.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "common/worker_count.h"
#include "net/fetch_page.h"

using namespace common::literals;

namespace collect {
namespace {

void EnterSingleItem(const CollectContext& context, const std::string& address) {
  static const std::string kNotAnItem = "  地址输入不正确，未识别到宝贝！\r\n"_gbk;
  const std::string page = PageText(net::FetchPage(address));
  const std::string identifier = ItemIdentifierOf(page);
  const std::string title = ItemTitleOf(page);
  if (common::IsBlank(identifier) || common::IsBlank(title)) {
    context.log.AppendLogLine(kNotAnItem);
    return;
  }
  context.item_list.AppendRow({title, "", context.address_box.Text(), identifier});
}

std::int32_t PageTotalOf(std::int64_t pages) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      pages, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Logs what the first result page says, and starts the scan when it has pages.
void Summarise(const CollectContext& context, std::string_view page, ScanTarget target,
               const std::string& failure) {
  static const std::string kCountStart = "共搜索到<span>"_gbk;
  static const std::string kCountEnd = "</span>个符合条件的商品。"_gbk;
  static const std::string kFound = "  共搜索到："_gbk;
  static const std::string kFoundEnd = " 个商品\r\n"_gbk;
  static const std::string kPagesStart = "  宝贝页码从第 1 页到第  "_gbk;
  static const std::string kPagesMiddle = "  页下载，总页码数是 "_gbk;
  static const std::string kPagesEnd = " 页！\r\n"_gbk;

  const std::string count(common::Trim(common::TextBetween(page, kCountStart, kCountEnd)));
  context.log.AppendLogLine(kFound + count + kFoundEnd);
  // The page indicator reads "current/total".
  std::string indicator = common::TextBetween(page, "<span class=\"page-info\">", "</span>");
  if (indicator.empty()) {
    indicator = common::TextBetween(page, "<b class=\"ui-page-s-len\">", "</b>");
  }
  const std::string total = common::TextAfterLast(indicator, "/");
  const std::int64_t pages = common::NumberOfText(total);
  if (pages == 0) {
    context.log.AppendLogLine(failure);
    return;
  }
  context.log.AppendLogLine(kPagesStart + total + kPagesMiddle + total + kPagesEnd);
  target.page_total = PageTotalOf(pages);
  context.job.Replace(std::move(target));
  for (int number = 1; number <= common::kWorkerCount; ++number) {
    context.scanner.Start(
        [context, number](const std::stop_token& stop) { ScanThread(number, context, stop); });
  }
}

std::string ShopHostOf(std::string_view address) {
  return std::string(common::Trim(common::TextBetween(address, "http://", "/")));
}

void EnterShop(const CollectContext& context, const std::string& address) {
  static const std::string kNotAShop = "  店铺地址输入不正确，未识别到宝贝！\r\n"_gbk;
  static const std::string kNoItems = "  该店铺未识别到宝贝！\r\n"_gbk;
  std::string shop_host = ShopHostOf(address);
  // An item page's address names no shop.
  if (shop_host.empty() || shop_host == context.hosts.item_host ||
      shop_host == context.hosts.mall_host) {
    context.log.AppendLogLine(kNotAShop);
    return;
  }
  const std::string page = PageText(net::FetchPage("http://" + shop_host + "/search.htm?search=y"));
  if (page.empty()) context.log.AppendLogLine(kNotAShop);
  ScanTarget target;
  target.shop_host = std::move(shop_host);
  Summarise(context, page, std::move(target), kNoItems);
}

void EnterList(const CollectContext& context, const std::string& address) {
  static const std::string kNoListKey = "  分类地址输入不正确，未识别到宝贝！\r\n"_gbk;
  static const std::string kEmptyPage = "  店铺地址输入不正确，未识别到宝贝！1\r\n"_gbk;
  static const std::string kNoItems = "  该分类未识别到宝贝！\r\n"_gbk;
  ListTarget list = ListTargetOf(address);
  if (list.key.empty()) {
    context.log.AppendLogLine(kNoListKey);
    return;
  }
  const std::string page = PageText(net::FetchPage(address));
  if (page.empty()) context.log.AppendLogLine(kEmptyPage);
  ScanTarget target;
  target.shop_host = ShopHostOf(address);
  target.list_kind = list.kind;
  target.list_key = std::move(list.key);
  Summarise(context, page, std::move(target), kNoItems);
}

}  // namespace

// The scan job is replaced whole, and only once a first page has given a page
// total: a refused or single-item entry leaves a scan in progress alone.
void Collect(const CollectContext& context) {
  const std::string address = context.address_box.Text();
  if (common::IsBlank(address)) return;
  switch (context.address_box.Mode()) {
    case app::CollectionMode::kSingle:
      EnterSingleItem(context, address);
      break;
    case app::CollectionMode::kShop:
      EnterShop(context, address);
      break;
    case app::CollectionMode::kList:
      EnterList(context, address);
      break;
    case app::CollectionMode::kNone:
      break;
  }
}

}  // namespace collect
