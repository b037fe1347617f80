// Collect's three modes and its refusals, against the market on loopback.
#include "collect/collect.h"

#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "collect_fixture.h"
#include "common/encoding.h"
#include "market/item_pages.h"
#include "market/server.h"
#include "market/shop_pages.h"

using namespace common::literals;

namespace collect {
namespace {

using app::CollectionMode;
using common::Utf8ToGbk;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Expected log lines, each stored GBK-encoded with two leading spaces and a CRLF ending, since
// they are compared byte for byte with LogMessages() entries.
const std::string kNotAnItem = "  地址输入不正确，未识别到宝贝！\r\n"_gbk;
const std::string kNotAShop = "  店铺地址输入不正确，未识别到宝贝！\r\n"_gbk;
const std::string kNoListKey = "  分类地址输入不正确，未识别到宝贝！\r\n"_gbk;
// Differs from kNotAShop only by the trailing 1. That lets the empty list page in list mode be
// told apart from the shop-mode refusal.
const std::string kListPageEmpty = "  店铺地址输入不正确，未识别到宝贝！1\r\n"_gbk;
const std::string kNoShopItems = "  该店铺未识别到宝贝！\r\n"_gbk;
const std::string kNoListItems = "  该分类未识别到宝贝！\r\n"_gbk;
const std::string kItemPageNeedsVerification = "  宝贝页面需要验证，未添加！\r\n"_gbk;
const std::string kListNeedsVerification = "  宝贝列表需要验证，请稍后再试！\r\n"_gbk;
const std::string kListDenied = "  宝贝列表访问被拒绝，请稍后再试！\r\n"_gbk;

// The host is known only at run time, so this line is built and converted to GBK per call rather
// than held as a constant.
std::string Refused(const std::string& host) {
  return Utf8ToGbk("  网络连接失败：" + host + "（连接被拒绝）\r\n");
}

// The count goes in as given, so Found("") is the line logged when no number could be read from
// the page.
std::string Found(const std::string& count) {
  return Utf8ToGbk("  共搜索到：" + count + " 个商品\r\n");
}

// Runs eight fetches: markers 1 to 4, each with a plain and a spaced title. Each id is "6", the
// marker digit, the spaced digit and "2345678", so marker 3 spaced gives "6312345678", and no two
// rows share an id. Rows pile up across calls, so expected grows by one row and is compared whole
// after every fetch.
TEST_F(CollectTest, SingleItemPageGivesOneRowForEveryMarkerAndTitleForm) {
  market::Server market;
  market::AddItemPageRoutes(market);
  ASSERT_TRUE(market.Start());
  std::vector<app::ItemListRow> expected;
  for (int marker = 1; marker <= 4; ++marker) {
    for (const bool spaced : {false, true}) {
      const std::string id = "6" + std::to_string(marker) + (spaced ? "1" : "0") + "2345678";
      const std::string address = market.BaseUrl() + "/item.htm?id=" + id +
                                  "&marker=" + std::to_string(marker) +
                                  (spaced ? "&title=spaced" : "");
      SCOPED_TRACE(address);
      CollectAddress(CollectionMode::kSingle, address);
      // A row holds the page's title, an empty second column, the address exactly as typed and the
      // id read from the page.
      expected.push_back({market::ItemPageTitle(id), "", address, id});
      EXPECT_EQ(Rows(), expected);
    }
  }
  // None of the eight fetches may write a log line, and the count shown ends at 8.
  EXPECT_THAT(LogMessages(), IsEmpty());
  EXPECT_EQ(CountText(), "8");
}

// The route's handler calls gate.Pass before answering, and the test relies on the answer waiting
// there until gate.Open. This lets the address box change while the fetch is still in flight.
TEST_F(CollectTest, SingleItemRowTakesTheAddressBoxAsItIsAfterTheFetch) {
  PageGate gate;
  market::Server market;
  market.Route("/item.htm", [&gate](const market::Request&) {
    gate.Pass();
    return market::Response::Ok(
        market::ItemPage("77", market::IdMarker::kHiddenField, market::TitleForm::kPlain),
        "text/html");
  });
  ASSERT_TRUE(market.Start());
  address_box_.ChangeMode(CollectionMode::kSingle);
  address_box_.SetText(market.BaseUrl() + "/item.htm?id=77");
  // Collect blocks on the fetch, so it runs on its own thread while this thread edits the box.
  std::thread press([this] { Collect(context_); });
  // Waits until the request has reached the handler, so the text below changes only after the
  // fetch has begun.
  gate.WaitForArrivals(1);
  address_box_.SetText("typed meanwhile");
  gate.Open();
  press.join();
  // The id comes from the fetched page, but the address column holds the box's later text. The row
  // therefore reads the box after the fetch, not before it.
  const std::vector<app::ItemListRow> expected = {
      {market::ItemPageTitle("77"), "", "typed meanwhile", "77"}};
  EXPECT_EQ(Rows(), expected);
}

TEST_F(CollectTest, RefusalsAreLogLinesAndLeaveTheListAlone) {
  market::Server pages;
  pages.ServeFixture("/no-id.htm", "<title>x</title>", "text/html");
  pages.ServeFixture("/no-title.htm", "{itemId:\"5\", }", "text/html");
  // A title made only of an ideographic space and an ASCII space counts as blank.
  pages.ServeFixture("/blank-title.htm", "{itemId:\"5\", }<title>　 </title>"_gbk, "text/html");
  pages.ServeFixture("/search.htm", "共搜索到<span>25</span>个符合条件的商品。排序 到第"_gbk,
                     "text/html");
  // An item page behind a slider still carries the item's settings.
  pages.ServeFixture("/slider.htm",
                     "{itemId:\"5\", }<title>x</title>" + VerificationPage(Verification::kSlider),
                     "text/html");
  ASSERT_TRUE(pages.Start());
  // In shop mode this root address leads to the /search.htm fixture above, which has a count of 25
  // but no page indicator.
  const std::string no_indicator = pages.BaseUrl() + "/";
  // Answers, with nothing in them.
  market::Server empty;
  // An empty body; it yields the not-a-shop or empty-list line, then a Found line with no number.
  empty.ServeFixture("/search.htm", "", "text/html");
  ASSERT_TRUE(empty.Start());
  ShopServer shop({});
  // Its first page asks for verification, or is refused, in shop mode and in list mode.
  ShopServer verifying({}, {{{0, 2}}, Verification::kSlider});
  ShopServer denying({}, {{{0, 2}}, Verification::kAccessDenied});
  ShopServer login_only({.login_only = true});
  // A host that refuses connections, shared by the three unreachable cases.
  const std::string closed_host = ClosedHost();
  const std::string closed = "http://" + closed_host + "/";

  struct Case {
    const char* name;
    CollectionMode mode;
    std::string address;
    // The log lines this one case must add, in order; empty means it adds none.
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"BlankAddressInSingleMode", CollectionMode::kSingle, " ", {}},
      {"BlankAddressInShopMode", CollectionMode::kShop, " 　 "_gbk, {}},
      {"BlankAddressInListMode", CollectionMode::kList, "", {}},
      {"NoModeChosen", CollectionMode::kNone, shop.Address(), {}},
      {"ItemPageWithoutIdentifier",
       CollectionMode::kSingle,
       pages.BaseUrl() + "/no-id.htm",
       {kNotAnItem}},
      {"ItemPageWithoutTitle",
       CollectionMode::kSingle,
       pages.BaseUrl() + "/no-title.htm",
       {kNotAnItem}},
      {"ItemPageWithBlankTitle",
       CollectionMode::kSingle,
       pages.BaseUrl() + "/blank-title.htm",
       {kNotAnItem}},
      {"UnreachableItemPage",
       CollectionMode::kSingle,
       closed + "item.htm?id=1",
       {Refused(closed_host)}},
      {"ItemPageAsksForVerification",
       CollectionMode::kSingle,
       pages.BaseUrl() + "/slider.htm",
       {kItemPageNeedsVerification}},
      {"ShopAddressWithoutScheme", CollectionMode::kShop, shop.Host() + "/", {kNotAShop}},
      {"ItemHostInShopMode",
       CollectionMode::kShop,
       std::string("http://") + kItemHost + "/item.htm?id=1",
       {kNotAShop}},
      {"MallHostInShopMode",
       CollectionMode::kShop,
       std::string("http://") + kMallHost + "/item.htm?id=1",
       {kNotAShop}},
      {"UnreachableShop", CollectionMode::kShop, closed, {Refused(closed_host)}},
      {"EmptyShopPage",
       CollectionMode::kShop,
       empty.BaseUrl() + "/",
       {kNotAShop, Found(""), kNoShopItems}},
      {"ShopPageWithoutIndicator",
       CollectionMode::kShop,
       no_indicator,
       {Found("25"), kNoShopItems}},
      {"LoginOnlyShopToAnAnonymousVisitor",
       CollectionMode::kShop,
       login_only.Address(),
       {Found("0"), kNoShopItems}},
      {"ScidRightAfterTheQuestionMark",
       CollectionMode::kList,
       shop.Address() + "search.htm?scid=1234567&x=1",
       {kNoListKey}},
      {"ScidNotFollowedByAmpersand",
       CollectionMode::kList,
       shop.Address() + "search.htm?search=y&scid=1234567",
       {kNoListKey}},
      {"UnreachableList",
       CollectionMode::kList,
       closed + "search.htm?search=y&scid=1&x=1",
       {Refused(closed_host)}},
      {"EmptyListPage",
       CollectionMode::kList,
       empty.BaseUrl() + "/search.htm?search=y&scid=1&x=1",
       {kListPageEmpty, Found(""), kNoListItems}},
      {"ShopFirstPageAsksForVerification",
       CollectionMode::kShop,
       verifying.Address(),
       {kListNeedsVerification}},
      {"ListFirstPageAsksForVerification",
       CollectionMode::kList,
       verifying.Address() + "search.htm?search=y&scid=1234567&x=1",
       {kListNeedsVerification}},
      {"ShopFirstPageRefused", CollectionMode::kShop, denying.Address(), {kListDenied}},
      {"ListFirstPageRefused",
       CollectionMode::kList,
       denying.Address() + "search.htm?search=y&scid=1234567&x=1",
       {kListDenied}},
      {"UnknownCategory",
       CollectionMode::kList,
       shop.Address() + "search.htm?search=y&scid=9&x=1",
       {Found("0"), kNoListItems}},
  };
  // Number of log lines already accounted for. Each case compares only the lines it appended, so
  // the log never has to be cleared. EmptyShopPage, for example, moves this on by three.
  std::size_t logged = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CollectAddress(c.mode, c.address);
    const auto messages = LogMessages();
    // Without this guard, begin() + logged could point past end() if the log ever shrank.
    ASSERT_GE(messages.size(), logged);
    EXPECT_THAT(
        std::vector<std::string>(messages.begin() + static_cast<long>(logged), messages.end()),
        ElementsAreArray(c.messages));
    logged = messages.size();
    // Every refusal must leave the item list empty, not just log a line.
    EXPECT_THAT(Rows(), IsEmpty());
  }
  // After all cases the count shown is still 0.
  EXPECT_EQ(CountText(), "0");
  // Refused before any fetch: the blank, mode-less and malformed shop addresses.
  EXPECT_THAT(shop.Targets(), ElementsAreArray({"/search.htm?search=y&scid=9&x=1"}));
}

}  // namespace
}  // namespace collect
