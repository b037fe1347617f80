#include "collect/collect.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/address_box.h"
#include "app/list/item_list.h"
#include "app/operation_log.h"
#include "collect/collect_context.h"
#include "collect/item_page.h"
#include "collect/list_target.h"
#include "collect/messages.h"
#include "collect/page_address.h"
#include "collect/page_answer.h"
#include "collect/scan_job.h"
#include "collect/scan_thread.h"
#include "collect/scanner.h"
#include "collect/typed_address.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "common/ui_thread.h"
#include "common/worker_count.h"
#include "net/address.h"

using namespace common::literals;

namespace collect {
namespace {

// What an item page or a first result page logs when it was challenged or refused.
struct RefusalLines {
  const std::string& challenged;
  const std::string& denied;
};

// The page at `address`; nothing when the fetch was cancelled, or when the
// marketplace sent no page to read, which is logged and counted instead.
std::optional<std::string> FetchLogged(const CollectContext& context, const std::string& address,
                                       const std::stop_token& stop, const RefusalLines& refused) {
  PageAnswer answer = FetchAnswer(address, context.hosts.login_host, stop);
  // A cancel that meets the answer already in still adds nothing.
  if (stop.stop_requested()) {
    context.log.AppendLogLine(messages::Cancelled());
    return std::nullopt;
  }
  switch (answer.kind) {
    case AnswerKind::kPage:
      return std::move(answer.text);
    case AnswerKind::kNetworkFailure:
      context.log.AppendLogLine(
          messages::NetworkFailure(net::HostOf(address, true), answer.failure));
      break;
    case AnswerKind::kLoginWall:
      context.log.AppendLogLine(messages::LoginRequired());
      break;
    case AnswerKind::kChallenge:
      context.log.AppendLogLine(refused.challenged);
      break;
    case AnswerKind::kDenial:
      context.log.AppendLogLine(refused.denied);
      break;
  }
  context.job.CountUnread(answer.kind);
  return std::nullopt;
}

RefusalLines ItemPageRefusals() {
  return {messages::ItemPageNeedsVerification(), messages::ItemPageDenied()};
}

// A first page that asks for verification is logged as such, not as a list
// without items. The user waits for it, so it is not retried.
RefusalLines FirstPageRefusals() {
  return {messages::ListNeedsVerification(), messages::ListDenied()};
}

// The rules' filter over the list as it is; on the window thread when the
// rules look at the list, in one step with what the filter decides.
RowFilter FilterOf(const CollectContext& context) {
  std::vector<std::string> listed;
  if (RowFilter::NeedsListedIds(context.rules)) {
    const int rows = context.item_list.RowCount();
    listed.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
      listed.push_back(context.item_list.CellText(row, app::kIdColumn));
    }
  }
  return RowFilter(context.rules, listed);
}

void EnterSingleItem(const CollectContext& context, const TypedAddress& address,
                     const std::stop_token& stop) {
  const std::optional<std::string> fetched =
      FetchLogged(context, address.text, stop, ItemPageRefusals());
  if (!fetched) return;
  const std::string& page = *fetched;
  const std::string identifier = ItemIdentifierOf(page);
  const std::string title = ItemTitleOf(page);
  if (common::IsBlank(identifier) || common::IsBlank(title)) {
    context.log.AppendLogLine(messages::NotAnItem());
    return;
  }
  const app::ItemListRow row = {title, "", context.address_box.Text(), identifier};
  // The rules weigh the page's price; the row keeps its empty one.
  app::ItemListRow weighed = row;
  weighed[app::kPriceColumn] = ItemPriceOf(page);
  Admission admission = Admission::kAdded;
  // The look-up and the append in one window step, so no scan row lands between them.
  context.ui_thread.Invoke([&] {
    admission = FilterOf(context).Admit(weighed);
    if (admission != Admission::kAdded) return;
    context.item_list.AppendRow(row);
    context.job.NoteListed(identifier);
  });
  if (admission == Admission::kAdded) return;
  context.job.CountSkipped();
  context.log.AppendLogLine(admission == Admission::kDuplicate ? messages::ItemAlreadyListed()
                                                               : messages::ItemPriceOutOfRange());
}

std::int32_t PageTotalOf(std::int64_t pages, std::int32_t max_pages) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(pages, std::numeric_limits<std::int32_t>::min(), max_pages));
}

// Logs what the first result page says, and starts the scan when it has pages.
void Summarise(const CollectContext& context, std::string_view page, ScanTarget target,
               const std::string& failure, std::int32_t max_pages) {
  static const std::string kCountStart = "共搜索到<span>"_gbk;
  static const std::string kCountEnd = "</span>个符合条件的商品。"_gbk;

  const std::string count(common::Trim(common::TextBetween(page, kCountStart, kCountEnd)));
  context.log.AppendLogLine(messages::ItemsFound(count));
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
  context.log.AppendLogLine(messages::PageRange(total));
  if (pages > max_pages) context.log.AppendLogLine(messages::PagesCapped(total, max_pages));
  target.page_total = PageTotalOf(pages, max_pages);
  if (RowFilter::NeedsListedIds(context.rules)) {
    // The list is read and the job replaced in one window step: a row appended
    // before is in the new filter, one appended after went through it.
    context.ui_thread.Invoke([&] { context.job.Replace(std::move(target), FilterOf(context)); });
  } else {
    context.job.Replace(std::move(target), FilterOf(context));
  }
  for (int number = 1; number <= common::kWorkerCount; ++number) {
    context.scanner.Start(
        [context, number](const std::stop_token& stop) { ScanThread(number, context, stop); });
  }
}

// Host names are compared as a browser does, without regard to case.
bool SameHost(std::string_view a, std::string_view b) {
  return common::FoldAsciiCase(a) == common::FoldAsciiCase(b);
}

void EnterShop(const CollectContext& context, const TypedAddress& address,
               const std::stop_token& stop, std::int32_t max_pages) {
  // An item page's address names no shop.
  if (address.host.empty() || SameHost(address.host, net::EndpointHost(context.hosts.item_host)) ||
      SameHost(address.host, net::EndpointHost(context.hosts.mall_host))) {
    context.log.AppendLogLine(messages::NotAShop());
    return;
  }
  ScanTarget target;
  target.scheme = address.scheme;
  target.shop_host = address.host;
  const std::optional<std::string> fetched =
      FetchLogged(context, ShopFirstPageAddress(target), stop, FirstPageRefusals());
  if (!fetched) return;
  const std::string& page = *fetched;
  if (page.empty()) context.log.AppendLogLine(messages::NotAShop());
  Summarise(context, page, std::move(target), messages::NoShopItems(), max_pages);
}

void EnterList(const CollectContext& context, const TypedAddress& address,
               const std::stop_token& stop, std::int32_t max_pages) {
  ListTarget list = ListTargetOf(address.text);
  if (list.key.empty()) {
    context.log.AppendLogLine(messages::NotAList());
    return;
  }
  const std::optional<std::string> fetched =
      FetchLogged(context, address.text, stop, FirstPageRefusals());
  if (!fetched) return;
  const std::string& page = *fetched;
  if (page.empty()) context.log.AppendLogLine(messages::EmptyListPage());
  ScanTarget target;
  target.scheme = address.scheme;
  target.shop_host = address.host;
  target.list_kind = list.kind;
  target.list_key = std::move(list.key);
  Summarise(context, page, std::move(target), messages::NoListItems(), max_pages);
}

}  // namespace

// The scan job is replaced whole, and only once a first page has given a page
// total: a refused or single-item entry leaves a scan in progress alone.
void Collect(const CollectContext& context, const std::stop_token& stop, std::int32_t max_pages) {
  const std::string box_text = context.address_box.Text();
  if (common::IsBlank(box_text)) return;
  const TypedAddress address = ReadTypedAddress(box_text);
  switch (context.address_box.Mode()) {
    case app::CollectionMode::kSingle:
      EnterSingleItem(context, address, stop);
      break;
    case app::CollectionMode::kShop:
      EnterShop(context, address, stop, max_pages);
      break;
    case app::CollectionMode::kList:
      EnterList(context, address, stop, max_pages);
      break;
    case app::CollectionMode::kNone:
      break;
  }
}

}  // namespace collect
