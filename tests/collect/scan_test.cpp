// Shop and list scans on five threads against the market's shops.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "collect/collect.h"
#include "collect/scan_thread.h"
#include "collect_fixture.h"
#include "common/encoding.h"
#include "common/worker_count.h"
#include "market/shop_pages.h"
#include "net/fetch_page.h"

namespace collect {
namespace {

using app::CollectionMode;
using common::Utf8ToGbk;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

std::string Found(int count) {
  return Utf8ToGbk("  共搜索到：" + std::to_string(count) + " 个商品\r\n");
}
std::string Pages(int total) {
  const std::string g = std::to_string(total);
  return Utf8ToGbk("  宝贝页码从第 1 页到第  " + g + "  页下载，总页码数是 " + g + " 页！\r\n");
}

// Every page read and logged once, every line one of the three scan lines, and
// a completion line whose count reached the final row count.
void ExpectPagesLoggedOnce(const ScanLog& log, int pages, int rows) {
  std::map<int, int> once;
  for (int page = 1; page <= pages; ++page) once[page] = 1;
  EXPECT_EQ(log.reads_of_page, once);
  EXPECT_THAT(log.page_totals, testing::Each(pages));
  EXPECT_EQ(log.success_lines, pages);
  ASSERT_FALSE(log.completion_counts.empty());
  EXPECT_LE(log.completion_counts.size(),
            static_cast<std::size_t>(std::min(pages, common::kWorkerCount)));
  EXPECT_EQ(*std::max_element(log.completion_counts.begin(), log.completion_counts.end()), rows);
  EXPECT_THAT(log.other_lines, IsEmpty());
}

std::vector<std::string> PageTargets(const std::string& base, int pages) {
  std::vector<std::string> targets;
  for (int page = 1; page <= pages; ++page) targets.push_back(base + std::to_string(page));
  return targets;
}

class LayoutScanTest : public CollectTest,
                       public testing::WithParamInterface<market::ShopLayout> {};

TEST_P(LayoutScanTest, ShopScanAppendsEveryItemWithItsPrice) {
  ShopServer shop({.layout = GetParam(), .item_count = 25, .items_per_page = 10});
  CollectAddress(CollectionMode::kShop, shop.Address());

  ExpectWholePagesInOrder(Rows(), shop);
  EXPECT_EQ(CountText(), "25");
  const auto messages = LogMessages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_THAT(std::vector<std::string>(messages.begin(), messages.begin() + 2),
              ElementsAre(Found(25), Pages(3)));
  ExpectPagesLoggedOnce(ReadScanLog({messages.begin() + 2, messages.end()}), 3, 25);
  const auto targets = shop.Targets();
  ASSERT_FALSE(targets.empty());
  EXPECT_EQ(targets.front(), "/search.htm?search=y");
  EXPECT_THAT(std::vector<std::string>(targets.begin() + 1, targets.end()),
              UnorderedElementsAreArray(PageTargets("/search.htm?&pageNum=", 3)));
}

// The forms a browser's address bar may show a shop in, blanks around it
// included: each scans the shop exactly as "http://HOST/" does.
TEST_F(CollectTest, EveryFormOfAShopAddressScansTheShop) {
  for (const char* form : {"http://HOST", " http://HOST/ ", "　HTTP://HOST/　",
                           "Http://HOST?spm=a1z10", "http://HOST/index.htm#J_TabBar"}) {
    SCOPED_TRACE(form);
    item_list_.ClearList();
    ShopServer shop({.item_count = 6, .items_per_page = 2});
    std::string typed = form;
    typed.replace(typed.find("HOST"), 4, shop.Host());
    CollectAddress(CollectionMode::kShop, Utf8ToGbk(typed));

    ExpectWholePagesInOrder(Rows(), shop);
    const auto targets = shop.Targets();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), "/search.htm?search=y");
    EXPECT_THAT(std::vector<std::string>(targets.begin() + 1, targets.end()),
                UnorderedElementsAreArray(PageTargets("/search.htm?&pageNum=", 3)));
  }
}

std::string LayoutCaseName(const testing::TestParamInfo<market::ShopLayout>& row) {
  static constexpr const char* kNames[] = {"Plain", "Wangpu", "ShopStreet", "NewTmall"};
  return kNames[static_cast<int>(row.param)];
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutScanTest, testing::ValuesIn(market::kShopLayouts),
                         LayoutCaseName);

struct ListCase {
  const char* name;
  std::string typed;         // the address as typed, "HOST" standing for the shop's host:port
  std::string first_target;  // of the first page
  std::string page_base;     // the page targets without the page number
};

class ListScanTest : public CollectTest, public testing::WithParamInterface<ListCase> {};

TEST_P(ListScanTest, ListScanFetchesThePagesOfItsKind) {
  const ListCase& c = GetParam();
  ShopServer shop({.layout = market::ShopLayout::kNewTmall, .item_count = 12, .items_per_page = 5});
  std::string typed = c.typed;
  typed.replace(typed.find("HOST"), 4, shop.Host());
  CollectAddress(CollectionMode::kList, Utf8ToGbk(typed));

  ExpectWholePagesInOrder(Rows(), shop);
  const auto targets = shop.Targets();
  ASSERT_FALSE(targets.empty());
  EXPECT_EQ(targets.front(), c.first_target);
  EXPECT_THAT(std::vector<std::string>(targets.begin() + 1, targets.end()),
              UnorderedElementsAreArray(PageTargets(c.page_base, 3)));
}

const ListCase kListCases[] = {
    {"Scid", "http://HOST/search.htm?spm=a1z10&search=y&scid=1234567&viewType=grid",
     "/search.htm?spm=a1z10&search=y&scid=1234567&viewType=grid",
     "/search.htm?&search=y&scid=1234567&viewType=grid&orderType=_hotsell&pageNum="},
    {"CatId", "http://HOST/search.htm?search=y&catId=1234567&viewType=list",
     "/search.htm?search=y&catId=1234567&viewType=list",
     "/search.htm?&search=y&catId=1234567&viewType=grid&orderType=_hotsell&pageNum="},
    {"CategoryPath", "http://HOST/category-1234567.htm?search=y", "/category-1234567.htm?search=y",
     "/search.htm?&search=y&catId=1234567&viewType=grid&orderType=_hotsell&pageNum="},
    {"Search", "http://HOST/search.htm?searcy_type=item&q=abc",
     "/search.htm?searcy_type=item&q=abc", "/search.htm?searcy_type=item&q=abc&pageNum="},
    {"CategoryPathWithScid", "http://HOST/category-1234567.htm?search=y&scid=1234567&",
     "/category-1234567.htm?search=y&scid=1234567&",
     "/category-1234567.htm?search=y&scid=1234567&&pageNum="},
    // A category link as the browser shows it: the fragment stays out of every page's address.
    {"CategoryPathWithScidAndFragment", "http://HOST/category-1234567.htm?search=y&scid=1234567#bd",
     "/category-1234567.htm?search=y&scid=1234567",
     "/category-1234567.htm?search=y&scid=1234567&pageNum="},
    {"SearchWithFragmentBlanksAndUpperCaseScheme",
     "　 HTTP://HOST/search.htm?searcy_type=item&q=abc#J_ShopSearchResult ",
     "/search.htm?searcy_type=item&q=abc", "/search.htm?searcy_type=item&q=abc&pageNum="},
    {"ScidWithFragment", "Http://HOST/search.htm?search=y&scid=1234567&viewType=grid#anchor",
     "/search.htm?search=y&scid=1234567&viewType=grid",
     "/search.htm?&search=y&scid=1234567&viewType=grid&orderType=_hotsell&pageNum="},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ListScanTest, testing::ValuesIn(kListCases),
                         [](const testing::TestParamInfo<ListCase>& row) {
                           return std::string(row.param.name);
                         });

TEST_F(CollectTest, LoginOnlyShopListsItsItemsOnceTheLoginCookieIsSent) {
  ShopServer shop({.login_only = true});
  ASSERT_FALSE(net::FetchPage(shop.Address() + "login").empty());
  CollectAddress(CollectionMode::kShop, shop.Address());
  ExpectWholePagesInOrder(Rows(), shop);
}

TEST_F(CollectTest, OnePageIsReadByOneThreadAndTheOthersLogNothing) {
  ShopServer shop({.layout = market::ShopLayout::kShopStreet, .item_count = 4});
  CollectAddress(CollectionMode::kShop, shop.Address());
  const auto messages = LogMessages();
  ASSERT_EQ(messages.size(), 5u);
  const ScanLog log = ReadScanLog({messages.begin() + 2, messages.end()});
  ExpectPagesLoggedOnce(log, 1, 4);
  EXPECT_THAT(log.completion_counts, ElementsAre(4));
}

TEST_F(CollectTest, ThousandsOfPagesAreEachFetchedExactlyOnce) {
  constexpr int kPages = 2000;
  ShopServer shop({.item_count = kPages, .items_per_page = 1});
  address_box_.ChangeMode(CollectionMode::kShop);
  address_box_.SetText(shop.Address());
  Collect(context_, {}, kPages);  // above the default cap, which would cut the scan
  scanner_.WaitUntilIdle();

  const auto targets = shop.Targets();
  ASSERT_EQ(targets.size(), kPages + 1u);
  EXPECT_THAT(std::vector<std::string>(targets.begin() + 1, targets.end()),
              UnorderedElementsAreArray(PageTargets("/search.htm?&pageNum=", kPages)));
  ExpectWholePagesInOrder(Rows(), shop);
  EXPECT_EQ(CountText(), std::to_string(kPages));
  const auto messages = LogMessages();
  ExpectPagesLoggedOnce(ReadScanLog({messages.begin() + 2, messages.end()}), kPages, kPages);
}

// Holds every numbered page (the scan's, not the first page) at the gate.
market::Shop GatedShop(PageGate& gate, int pages) {
  market::Shop shop;
  shop.item_count = pages * 2;
  shop.items_per_page = 2;
  shop.before_page = [&gate](const market::Request& request) {
    if (request.QueryValue("pageNum")) gate.Pass();
  };
  return shop;
}

// The user switches to single-item mode, or from shop to list mode (no list
// key), while the first five pages are being fetched.
class ModeSwitchTest : public CollectTest, public testing::WithParamInterface<CollectionMode> {};

TEST_P(ModeSwitchTest, RemainingPagesAreClaimedAndLoggedButNotFetched) {
  PageGate gate;
  ShopServer shop(GatedShop(gate, 8));
  address_box_.ChangeMode(CollectionMode::kShop);
  address_box_.SetText(shop.Address());
  Collect(context_);
  gate.WaitForArrivals(common::kWorkerCount);
  address_box_.ChangeMode(GetParam());
  gate.Open();
  scanner_.WaitUntilIdle();

  std::vector<app::ItemListRow> fetched;
  for (int page = 1; page <= common::kWorkerCount; ++page) {
    for (auto& row : shop.ExpectedRows(page)) fetched.push_back(row);
  }
  EXPECT_THAT(Rows(), UnorderedElementsAreArray(fetched));
  const auto targets = shop.Targets();
  EXPECT_THAT(
      std::vector<std::string>(targets.begin() + 1, targets.end()),
      UnorderedElementsAreArray(PageTargets("/search.htm?&pageNum=", common::kWorkerCount)));
  const auto messages = LogMessages();
  ASSERT_GE(messages.size(), 2u);
  ExpectPagesLoggedOnce(ReadScanLog({messages.begin() + 2, messages.end()}), 8,
                        static_cast<int>(fetched.size()));
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeSwitchTest,
                         testing::Values(CollectionMode::kSingle, CollectionMode::kList),
                         [](const testing::TestParamInfo<CollectionMode>& row) {
                           return std::string(row.param == CollectionMode::kSingle ? "ToSingle"
                                                                                   : "ToList");
                         });

TEST_F(CollectTest, SecondPressStartsFiveMoreThreadsOnTheNewJob) {
  PageGate gate;
  ShopServer first(GatedShop(gate, 10));
  ShopServer second({.layout = market::ShopLayout::kWangpu,
                     .item_count = 14,
                     .items_per_page = 2,
                     .first_item_id = 530000000001});
  address_box_.ChangeMode(CollectionMode::kShop);
  address_box_.SetText(first.Address());
  Collect(context_);
  gate.WaitForArrivals(common::kWorkerCount);
  address_box_.SetText(second.Address());
  Collect(context_);
  gate.Open();
  scanner_.WaitUntilIdle();

  // The first scan's threads finish the pages they hold, then claim from the
  // new job like the five new ones: each of its pages is fetched once.
  std::vector<app::ItemListRow> expected = second.ExpectedRows();
  for (int page = 1; page <= common::kWorkerCount; ++page) {
    for (auto& row : first.ExpectedRows(page)) expected.push_back(row);
  }
  EXPECT_THAT(Rows(), UnorderedElementsAreArray(expected));
  const auto first_targets = first.Targets();
  EXPECT_THAT(std::vector<std::string>(first_targets.begin() + 1, first_targets.end()),
              UnorderedElementsAreArray(PageTargets("/search.htm?&pageNum=", 5)));
  const auto second_targets = second.Targets();
  EXPECT_THAT(std::vector<std::string>(second_targets.begin() + 1, second_targets.end()),
              UnorderedElementsAreArray(PageTargets("/search.htm?&pageNum=", 7)));
  // The first scan's late rows are in the list, not in the new scan's count.
  EXPECT_EQ(job_.Progress(),
            (ScanProgress{.scanning = false, .page_total = 7, .pages_done = 7, .rows = 14}));
}

TEST_F(CollectTest, ProgressFollowsTheScanFromItsFirstPageToItsLast) {
  EXPECT_EQ(job_.Progress(), ScanProgress{});
  PageGate gate;
  ShopServer shop(GatedShop(gate, 8));
  address_box_.ChangeMode(CollectionMode::kShop);
  address_box_.SetText(shop.Address());
  Collect(context_);
  gate.WaitForArrivals(common::kWorkerCount);
  EXPECT_EQ(job_.Progress(),
            (ScanProgress{.scanning = true, .page_total = 8, .pages_done = 0, .rows = 0}));
  gate.Open();
  scanner_.WaitUntilIdle();
  EXPECT_EQ(job_.Progress(),
            (ScanProgress{.scanning = false, .page_total = 8, .pages_done = 8, .rows = 16}));
  EXPECT_EQ(item_list_.RowCount(), 16);
}

TEST_F(CollectTest, DestroyingTheScannerAbortsFetchesInFlight) {
  PageGate gate;
  ShopServer shop(GatedShop(gate, 6));
  {
    Scanner scanner;
    const CollectContext context{ui_thread_, address_box_, item_list_, log_, {kItemHost, kMallHost},
                                 job_,       scanner,      {}};
    address_box_.ChangeMode(CollectionMode::kShop);
    address_box_.SetText(shop.Address());
    Collect(context);
    gate.WaitForArrivals(common::kWorkerCount);
  }
  gate.Open();
  EXPECT_THAT(Rows(), IsEmpty());
  EXPECT_THAT(LogMessages(), ElementsAre(Found(12), Pages(6)));
}

}  // namespace
}  // namespace collect
