/*
 * End-to-end tests of the CLI's collect command, each run as a child process against local market
 * servers and a temporary home directory. Each test checks the exit code, the stderr log and the
 * list file's rows. The fixture starts a shop server and an item-page server and writes
 * options.ini so that item addresses point at the item server. RowsOf rebuilds, from the same shop
 * model, the rows a full scan should write. Several tests start their own server routes to serve
 * verification pages, drop a connection or claim an inflated page total.
 */
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <gmock/gmock.h>

#include "app/list/item_list_row.h"
#include "app/list/list_file.h"
#include "app/list/list_file_lock.h"
#include "app/settings/listing_rules.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "market/challenge_pages.h"
#include "market/item_pages.h"
#include "market/server.h"
#include "market/shop.h"
#include "market/shop_layouts.h"
#include "market/shop_pages.h"

using namespace common::literals;

namespace e2e {
namespace {

using testing::ElementsAreArray;
using testing::EndsWith;
using testing::HasSubstr;
using testing::UnorderedElementsAreArray;

// Reads the file in binary mode, so bytes are compared exactly with no newline translation; an
// unopenable file yields an empty range and so an empty string.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects every row app::ReadListRows hands to the callback, in file order, so callers can
// compare both contents and counts.
std::vector<app::ItemListRow> ReadRows(const std::filesystem::path& file) {
  std::vector<app::ItemListRow> rows;
  std::ifstream in(file, std::ios::binary);
  app::ReadListRows(in, [&rows](app::ItemListRow&& row) { rows.push_back(std::move(row)); });
  return rows;
}

// Expected rows of a full scan, in page order from page 1 to PageCount: name, price, an item
// address built on item_host with the item's id, then the id. RowsWithoutPageTwo and
// MaxPagesCutsTheScanWithALogLine rely on this order.
std::vector<app::ItemListRow> RowsOf(const market::Shop& shop, const std::string& item_host) {
  std::vector<app::ItemListRow> rows;
  for (int page = 1; page <= market::PageCount(shop); ++page) {
    for (const auto& item : market::ItemsOnPage(shop, page)) {
      rows.push_back(
          {item.name, item.price, "http://" + item_host + "/item.htm?id=" + item.id, item.id});
    }
  }
  return rows;
}

class CliCollectTest : public CliTest {
 protected:
  // The layout is set before the shop is handed to the routes; the ASSERTs abort the test if
  // either server cannot start.
  void SetUp() override {
    shop_.layout = market::ShopLayout::kNewTmall;
    market::AddShopRoutes(shop_server_, shop_);
    market::AddItemPageRoutes(item_server_);
    ASSERT_TRUE(shop_server_.Start());
    ASSERT_TRUE(item_server_.Start());
    // The ofstream below does not create directories, so the options directory has to exist first.
    std::filesystem::create_directories(home_ / "options");
    // The item pages' host, so that an item address in shop mode is refused.
    std::ofstream(home_ / "options" / "options.ini")
        << "[ENDPOINTS]\r\nitem_host=" << ItemHost() << "\r\n";
    // Each test that runs several cases removes this path between runs.
    list_ = home_ / "list.txt";
  }

  // The shop's rows but those of its page 2, which was not read.
  std::vector<app::ItemListRow> RowsWithoutPageTwo() const {
    // Page 2's rows sit in [n, 2n) of RowsOf's page-ordered list, where n is page 2's size,
    // because page 1 is just as full as page 2. For instance, were n 10, indices 10 to 19 would
    // go, leaving 15 of 25 rows.
    auto rows = RowsOf(shop_, ItemHost());
    const auto page_two = market::ItemsOnPage(shop_, 2);
    rows.erase(rows.begin() + static_cast<long>(page_two.size()),
               rows.begin() + static_cast<long>(2 * page_two.size()));
    return rows;
  }

  CliResult Collect(const std::string& mode, const std::vector<std::string>& addresses) {
    // Flags come first and the addresses follow as positional arguments; tests needing other flags
    // call RunCli directly.
    std::vector<std::string> arguments = {"collect", "--mode", mode, "--list", list_.string()};
    arguments.insert(arguments.end(), addresses.begin(), addresses.end());
    return RunCli(arguments, home_);
  }

  // The shop is served at the server root, hence the trailing slash.
  std::string ShopAddress() const { return shop_server_.BaseUrl() + "/"; }
  // Host and port only, with no scheme; RowsOf and options.ini add what each needs around it.
  std::string ItemHost() const { return "127.0.0.1:" + std::to_string(item_server_.Port()); }

  // The sample shop model; RowsOf and the shop routes both read it, so expected rows match what is
  // served.
  market::Shop shop_;
  market::Server shop_server_;
  // Serves item pages; its host is the item_host written to options.ini.
  market::Server item_server_;
  std::filesystem::path list_;
};

// Stdout stays empty: rows go only to the list file and all log text goes to stderr.
TEST_F(CliCollectTest, ShopRowsGoToTheListFileAndTheLogToStderr) {
  const auto result = Collect("shop", {ShopAddress()});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(ReadRows(list_), UnorderedElementsAreArray(RowsOf(shop_, ItemHost())));
  EXPECT_THAT(result.err, HasSubstr("  共搜索到：25 个商品\n"));
  EXPECT_THAT(result.err, HasSubstr("  宝贝页码从第 1 页到第  3  页下载，总页码数是 3 页！\n"));
  EXPECT_THAT(result.err, HasSubstr("  宝贝下载完成 【共提取了：  25  个宝贝】\n"));
  // Although options.ini is written with CRLF line ends, stderr lines end in a bare newline.
  EXPECT_EQ(result.err.find('\r'), std::string::npos);
}

TEST_F(CliCollectTest, RowsAreAppendedAfterThoseAlreadyInTheFile) {
  // The _gbk literal gives the name as GBK bytes, so the kept row carries non-ASCII bytes through
  // the append.
  const app::ItemListRow kept = {"旧宝贝"_gbk, "1.00", "http://x/item.htm?id=1", "1"};
  std::ofstream(list_, std::ios::binary) << app::FormatListFile({kept});
  // Extra query parameters stay in the row's address as typed; only the id is taken out of them.
  const std::string first = item_server_.BaseUrl() + "/item.htm?id=111&marker=3";
  const std::string second = item_server_.BaseUrl() + "/item.htm?id=222&title=spaced";

  const auto result = Collect("single", {first, second});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // Single mode gives an empty price and the item page's title. ElementsAreArray checks order: the
  // old row comes first, then the addresses in the order given.
  const std::vector<app::ItemListRow> expected = {
      kept,
      {market::ItemPageTitle("111"), "", first, "111"},
      {market::ItemPageTitle("222"), "", second, "222"},
  };
  EXPECT_THAT(ReadRows(list_), ElementsAreArray(expected));
}

TEST_F(CliCollectTest, AnAddressThatYieldsNothingEndsWithExitOne) {
  struct Case {
    const char* name;
    std::string mode;
    std::vector<std::string> addresses;
    std::string reason;  // the end line after "itempack-cli: collect: "
    std::size_t rows_written;
  };
  // Port 1 on loopback stands for a shop that cannot be reached.
  const std::string unreachable =
      "pages that failed on the network: 1 page from http://127.0.0.1:1/";
  const Case cases[] = {
      {"UnreachableShop", "shop", {"http://127.0.0.1:1/"}, unreachable, 0},
      {"ItemPageInShopMode",
       "shop",
       {item_server_.BaseUrl() + "/item.htm?id=1"},
       "no items from " + item_server_.BaseUrl() + "/item.htm?id=1",
       0},
      {"NoListKey",
       "list",
       {ShopAddress() + "search.htm?scid=1"},
       "no items from " + ShopAddress() + "search.htm?scid=1",
       0},
      {"OneGoodOneBad", "shop", {ShopAddress(), "http://127.0.0.1:1/"}, unreachable, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no list file, so rows_written counts only this case's rows.
    std::filesystem::remove(list_);
    const auto result = Collect(c.mode, c.addresses);
    EXPECT_EQ(result.exit_code, 1);
    ASSERT_FALSE(result.err.empty());
    // Searching from size-2 skips the trailing newline and finds the one before the last line.
    // With no earlier newline, npos+1 wraps to 0 and the whole text is taken.
    const std::size_t last_line = result.err.rfind('\n', result.err.size() - 2) + 1;
    EXPECT_EQ(result.err.substr(last_line), "itempack-cli: collect: " + c.reason + "\n");
    EXPECT_EQ(ReadRows(list_).size(), c.rows_written);
  }
}

// Last line of err including its newline: for "a\nb\n", rfind('\n', 2) finds index 1 and "b\n" is
// returned. Text under two characters is returned whole.
std::string LastLine(const std::string& err) {
  if (err.size() < 2) return err;
  return err.substr(err.rfind('\n', err.size() - 2) + 1);
}

// Page 2 of the shop is a slider verification page every time it is asked for:
// the other pages' rows are written, the log says what was not read, and the
// run ends with 1.
TEST_F(CliCollectTest, APageThatStaysAVerificationPageEndsWithExitOneAfterTheRows) {
  market::Server verifying;
  verifying.Route(market::kShopSearchPath, [this](const market::Request& request) {
    // A request without pageNum counts as page 1.
    const std::string number = request.QueryValue("pageNum").value_or("1");
    if (number == "2") {
      // Page 2 is always the slider page, so every retry of it fails again.
      return market::Response::Ok(market::SliderPage(), "text/html; charset=gbk");
    }
    const int page = std::stoi(number);
    const market::ResultPage result{.shop_name = "x",
                                    .items_found = shop_.item_count,
                                    .page = page,
                                    .page_total = market::PageCount(shop_),
                                    .items = market::ItemsOnPage(shop_, page)};
    return market::Response::Ok(market::ResultPageMarkup(shop_.layout, result),
                                "text/html; charset=gbk");
  });
  ASSERT_TRUE(verifying.Start());
  const std::string address = verifying.BaseUrl() + "/";

  // A verification wait of 0 lets the retries run without pausing the test.
  const auto result = RunCli(
      {"collect", "--mode", "shop", "--verification-wait", "0", "--list", list_.string(), address},
      home_);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(ReadRows(list_), UnorderedElementsAreArray(RowsWithoutPageTwo()));
  EXPECT_THAT(result.err, HasSubstr("  第 2 页需要验证，稍后重试\n"));
  EXPECT_THAT(result.err, HasSubstr("  第 2 页没有读取成功\n"));
  const std::string last = LastLine(result.err);
  EXPECT_EQ(last, "itempack-cli: collect: pages still asked for verification: 1 page from " +
                      address + "\n");
  // The log without the final error line; its own last line is the run's summary of unread pages.
  const std::string log = result.err.substr(0, result.err.size() - last.size());
  EXPECT_THAT(LastLine(log), testing::EndsWith("  共有 1 页没有读取成功\n"));
  int asked = 0;
  // Page-2 requests are found by the target's suffix; four means the first request plus three
  // retries.
  for (const auto& request : verifying.Recorded()) asked += request.target.ends_with("pageNum=2");
  EXPECT_EQ(asked, 4) << "asked once, then again after each of three waits";
}

// Page 2 of the shop never comes: the connection closes before its body. The
// page is named with the reason, counted as not read, and the run ends with 1.
TEST_F(CliCollectTest, APageThatFailsOnTheNetworkIsCountedAsNotRead) {
  market::Server dropping;
  dropping.Route(market::kShopSearchPath, [this](const market::Request& request) {
    // A request without pageNum counts as page 1.
    const int page = std::stoi(request.QueryValue("pageNum").value_or("1"));
    market::Response answer = market::Response::Ok(
        market::ResultPageMarkup(shop_.layout, {.shop_name = "x",
                                                .items_found = shop_.item_count,
                                                .page = page,
                                                .page_total = market::PageCount(shop_),
                                                .items = market::ItemsOnPage(shop_, page)}),
        "text/html; charset=gbk");
    // Closing after zero body bytes ends page 2's connection before any markup arrives.
    if (page == 2) answer.close_after_body_bytes = 0;
    return answer;
  });
  ASSERT_TRUE(dropping.Start());
  const std::string address = dropping.BaseUrl() + "/";

  const auto result = Collect("shop", {address});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(ReadRows(list_), UnorderedElementsAreArray(RowsWithoutPageTwo()));
  EXPECT_THAT(result.err, HasSubstr("  第 2 页没有读取成功（连接中断）\n"));
  const std::string last = LastLine(result.err);
  EXPECT_EQ(last, "itempack-cli: collect: pages that failed on the network: 1 page from " +
                      address + "\n");
  EXPECT_THAT(LastLine(result.err.substr(0, result.err.size() - last.size())),
              EndsWith("  共有 1 页没有读取成功\n"));
}

// Another run holds the list, one that found it and one that created it: this
// run waits a moment, then ends without scanning or touching the list.
TEST_F(CliCollectTest, ListInUseByAnotherRunEndsBeforeScanning) {
  // One known row lets the test check that the list's bytes survive untouched.
  const std::string kept = app::FormatListFile({{"a", "1", "http://x/item.htm?id=1", "1"}});
  for (const bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "existing list" : "missing list");
    std::filesystem::remove(list_);
    if (exists) std::ofstream(list_, std::ios::binary) << kept;
    // With kCreate, the lock is taken even when the list is missing, which is the "missing list"
    // case.
    auto other_run = app::ListFileLock::TryLock(list_, app::MissingListFile::kCreate);
    ASSERT_TRUE(other_run.Held()) << other_run.Reason();

    const auto result = Collect("shop", {ShopAddress()});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "itempack-cli: collect: the list file " + list_.string() +
                              " is in use by another itempack run\n");
    // The run must give up before sending any request to the shop server.
    EXPECT_TRUE(shop_server_.Recorded().empty()) << "nothing is scanned";
    other_run.Release();
    // An existing list keeps its exact bytes.
    EXPECT_EQ(ReadBytes(list_), exists ? kept : "");
    EXPECT_EQ(std::filesystem::exists(list_), exists) << "a list made for the lock goes";
  }
}

// The list may grow no larger than it is now, so the new list cannot be
// written; the reason reaches stderr and the old list stays.
TEST_F(CliCollectTest, FailedAppendEndsWithTheReason) {
  const std::string before = app::FormatListFile({{"a", "1", "http://x/item.htm?id=1", "1"}});
  std::ofstream(list_, std::ios::binary) << before;
  // The file-size limit is set to the list's current size, so any growth fails. SIGXFSZ is ignored
  // so the failing write returns an error, seen below as "File too large", instead of killing the
  // process.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto saved_signal = signal(SIGXFSZ, SIG_IGN);  // a write fails instead of killing
  rlimit small = saved;
  small.rlim_cur = before.size();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The child starts while the lowered limit and ignored signal are in place and inherits both.
  // They are restored right after, so the test process itself is not limited.
  CliProcess collect({"collect", "--mode", "shop", "--list", list_.string(), ShopAddress()}, home_);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, saved_signal);

  const auto result = collect.Wait();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(LastLine(result.err),
              testing::StartsWith("itempack-cli: collect: cannot write the list file " +
                                  list_.string() + ": cannot write "));
  EXPECT_THAT(LastLine(result.err), testing::EndsWith(": File too large\n"));
  // The old list's bytes must be unchanged.
  EXPECT_EQ(ReadBytes(list_), before);
  // No file with a .tmp extension may be left in the home directory after the failed write.
  EXPECT_THAT(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(home_),
                                                 std::filesystem::directory_iterator()),
              testing::Not(testing::Contains(testing::Property(&std::filesystem::path::extension,
                                                               std::filesystem::path(".tmp")))));
}

// A long, slow shop: the signal comes once the first page's rows are in, and
// the scan ends there with those rows written.
TEST_F(CliCollectTest, InterruptedScanKeepsTheRowsCollectedSoFar) {
  // A copy of the shop with 2000 items and 100 ms latency, so the scan is still running when the
  // signal arrives.
  market::Shop slow = shop_;
  slow.item_count = 2000;
  slow.latency = std::chrono::milliseconds(100);
  market::Server slow_server;
  market::AddShopRoutes(slow_server, slow);
  ASSERT_TRUE(slow_server.Start());
  const auto all_rows = RowsOf(slow, ItemHost());

  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    std::filesystem::remove(list_);
    CliProcess collect(
        {"collect", "--mode", "shop", "--list", list_.string(), slow_server.BaseUrl() + "/"},
        home_);
    // Waits up to 30 seconds for the stderr text logged once a page is read, so at least one
    // page's rows exist before the signal.
    ASSERT_TRUE(collect.AwaitErr("读取成功", std::chrono::seconds(30)));
    signal == SIGINT ? collect.Interrupt() : collect.Terminate();
    const auto result = collect.Wait();

    // Both SIGINT and SIGTERM end the run with 130.
    EXPECT_EQ(result.exit_code, 130) << result.err;
    const auto rows = ReadRows(list_);
    EXPECT_FALSE(rows.empty());
    EXPECT_LT(rows.size(), all_rows.size());
    // The kept rows are a proper, non-empty subset of a full scan's rows.
    EXPECT_THAT(rows, testing::IsSubsetOf(all_rows));
    EXPECT_EQ(LastLine(result.err), "itempack-cli: collect: interrupted; " +
                                        std::to_string(rows.size()) + " rows kept in " +
                                        list_.string() + "\n");
  }
}

// A page total above --max-pages is logged and only the first pages are read,
// a total past what an int holds too. Every page claims the total the case
// gives and lists the sample shop's items of its number.
TEST_F(CliCollectTest, MaxPagesCutsTheScanWithALogLine) {
  // 300 items give enough full pages for the largest cap used here.
  shop_.item_count = 300;
  struct Case {
    std::string total;
    int max_pages;
  };
  // Claimed totals: 30, the largest int, and one past what an int holds.
  for (const Case& c : {Case{"30", 2}, Case{"2147483647", 3}, Case{"99999999999999", 1}}) {
    SCOPED_TRACE(c.total);
    market::Server claiming;
    claiming.Route(market::kShopSearchPath, [this, &c](const market::Request& request) {
      const int page = std::stoi(request.QueryValue("pageNum").value_or("1"));
      const market::ResultPage result{.shop_name = "x",
                                      .items_found = shop_.item_count,
                                      .page = page,
                                      .page_total = 30,
                                      .items = market::ItemsOnPage(shop_, page)};
      std::string markup = market::ResultPageMarkup(shop_.layout, result);
      const std::string indicator = "/30<";
      markup.replace(markup.find(indicator), indicator.size(), "/" + c.total + "<");
      return market::Response::Ok(markup, "text/html; charset=gbk");
    });
    ASSERT_TRUE(claiming.Start());
    std::filesystem::remove(list_);

    const auto result =
        RunCli({"collect", "--mode", "shop", "--max-pages", std::to_string(c.max_pages), "--list",
                list_.string(), claiming.BaseUrl() + "/"},
               home_);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const std::string max = std::to_string(c.max_pages);
    EXPECT_THAT(result.err, HasSubstr("  页数 " + c.total + " 超过上限 " + max + "，只采集前 " +
                                      max + " 页\n"));
    std::vector<app::ItemListRow> expected = RowsOf(shop_, ItemHost());
    // RowsOf is in page order, so the first max_pages times items_per_page rows are those of the
    // pages read; with a cap of 2, that is two pages' worth.
    expected.resize(static_cast<std::size_t>(c.max_pages * shop_.items_per_page));
    EXPECT_THAT(ReadRows(list_), UnorderedElementsAreArray(expected));
    int asked_past_the_cap = 0;
    // Requests without pageNum count as page 1 and are never past the cap.
    for (const auto& request : claiming.Recorded()) {
      const auto number = request.QueryValue("pageNum");
      asked_past_the_cap += number && std::stoi(*number) > c.max_pages;
    }
    EXPECT_EQ(asked_past_the_cap, 0);
  }
}

// options.ini's [RULES], read as the desktop app saves them.
void WriteRules(const std::filesystem::path& home, const std::string& item_host,
                const std::string& rules) {
  // Overwrites options.ini, keeping item_host and appending the rules text as given; callers
  // supply the CRLF line ends.
  std::ofstream(home / "options" / "options.ini")
      << "[ENDPOINTS]\r\nitem_host=" << item_host << "\r\n[RULES]\r\n"
      << rules;
}

// "Already listed" is the list file's rows and this run's: a second run over
// the same shop adds nothing, and that is no failure.
TEST_F(CliCollectTest, DedupeLeavesOutItemsTheListFileOrTheRunHolds) {
  const auto all = RowsOf(shop_, ItemHost());
  // The list starts with one of the shop's rows, all[3].
  std::ofstream(list_, std::ios::binary) << app::FormatListFile({all[3]});
  const std::vector<std::string> dedupe = {"collect", "--mode",       "shop",       "--dedupe",
                                           "--list",  list_.string(), ShopAddress()};

  // The first run skips only all[3], so the file ends up with every row exactly once.
  auto result = RunCli(dedupe, home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(LastLine(result.err), EndsWith("  跳过重复宝贝 1 个\n"));
  EXPECT_THAT(ReadRows(list_), UnorderedElementsAreArray(all));

  // The second run finds all 25 rows already listed, skips them all and still exits with 0.
  result = RunCli(dedupe, home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(LastLine(result.err), EndsWith("  跳过重复宝贝 25 个\n"));
  EXPECT_EQ(ReadRows(list_).size(), all.size());

  // From options.ini alike; --no-rules sets it aside for one run.
  WriteRules(home_, ItemHost(), "dedupe=1\r\n");
  result = Collect("shop", {ShopAddress()});
  EXPECT_THAT(LastLine(result.err), EndsWith("  跳过重复宝贝 25 个\n"));
  // With --no-rules, no skip line is logged and the 25 rows are appended again, giving twice the
  // shop's count.
  result = RunCli(
      {"collect", "--mode", "shop", "--no-rules", "--list", list_.string(), ShopAddress()}, home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err.find("跳过"), std::string::npos) << result.err;
  EXPECT_EQ(ReadRows(list_).size(), 2 * all.size());

  // A typed item the list holds, and one the same run typed before.
  const std::string item = item_server_.BaseUrl() + "/item.htm?id=333";
  // The same item typed twice in one run: the first is added, the second is reported, and stderr
  // holds exactly that one line.
  result = RunCli({"collect", "--mode", "single", "--list", list_.string(), item, item}, home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(result.err, EndsWith("  宝贝已在列表中，未添加！\n"));
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  // A later run typing the same item finds it in the list and adds nothing.
  result = RunCli({"collect", "--mode", "single", "--list", list_.string(), item}, home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(result.err, EndsWith("  宝贝已在列表中，未添加！\n"));
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  // Two copies of the shop's rows plus the one typed item.
  EXPECT_EQ(ReadRows(list_).size(), 2 * all.size() + 1);
}

// The sample shop's prices, sorted, give bounds that rows lie on.
TEST_F(CliCollectTest, PriceBoundsLeaveOutItemsPricedOutside) {
  const auto all = RowsOf(shop_, ItemHost());
  std::vector<std::string> prices;
  for (const auto& row : all) prices.push_back(row[app::kPriceColumn]);
  // Prices are sorted by their parsed amounts, not as strings, so the bounds follow numeric order.
  std::sort(prices.begin(), prices.end(), [](const std::string& a, const std::string& b) {
    return *app::ParseAmount(a) < *app::ParseAmount(b);
  });
  // Both bounds are real prices of the shop, so the inclusive edges are tested: the 6th lowest and
  // the 20th lowest.
  const std::string low = prices[5];
  const std::string high = prices[19];
  struct Case {
    const char* name;
    std::string ini_rules;
    std::vector<std::string> flags;
    // An empty min or max means that bound is not applied when the expected rows are computed.
    std::string min;  // empty: none
    std::string max;
  };
  // In the last case, options.ini's bounds alone would leave out every item; the flags must
  // override both.
  const Case cases[] = {
      {"lowest", "", {"--min-price", low}, low, ""},
      {"highest", "", {"--max-price", high}, "", high},
      {"both", "", {"--min-price", low, "--max-price", high}, low, high},
      {"the lowest of options.ini, the highest of the flag",
       "min_price=" + low + "\r\n",
       {"--max-price", high},
       low,
       high},
      {"a flag over options.ini",
       "min_price=1000\r\nmax_price=1\r\n",
       {"--min-price", low, "--max-price", high},
       low,
       high},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // options.ini is rewritten for each case; an empty rules text leaves [RULES] with no keys.
    WriteRules(home_, ItemHost(), c.ini_rules);
    std::filesystem::remove(list_);
    std::vector<std::string> arguments = {"collect", "--mode", "shop", "--list", list_.string()};
    arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
    arguments.push_back(ShopAddress());
    const auto result = RunCli(arguments, home_);
    EXPECT_EQ(result.exit_code, 0) << result.err;

    std::vector<app::ItemListRow> expected;
    for (const auto& row : all) {
      const auto price = *app::ParseAmount(row[app::kPriceColumn]);
      // Both bounds are inclusive, matching the filter the CLI is expected to apply.
      if ((c.min.empty() || price >= *app::ParseAmount(c.min)) &&
          (c.max.empty() || price <= *app::ParseAmount(c.max))) {
        expected.push_back(row);
      }
    }
    EXPECT_THAT(ReadRows(list_), UnorderedElementsAreArray(expected));
    // The logged skip count is the shop's row count minus the rows kept.
    const std::string skipped = std::to_string(all.size() - expected.size());
    EXPECT_THAT(LastLine(result.err), EndsWith("  跳过价格不在范围内的宝贝 " + skipped + " 个\n"));
  }
}

TEST_F(CliCollectTest, BadPriceBoundsEndWithOneLine) {
  // Not a number, negative, too many decimals, empty, and a minimum above the maximum.
  const std::vector<std::vector<std::string>> flags = {
      {"--min-price", "abc"},
      {"--max-price", "-1"},
      {"--min-price", "1.0000001"},
      {"--max-price", ""},
      {"--min-price", "5", "--max-price", "4.99"},
  };
  for (const auto& bounds : flags) {
    SCOPED_TRACE(bounds[1]);
    std::vector<std::string> arguments = {"collect", "--mode", "shop", "--list", list_.string()};
    arguments.insert(arguments.end(), bounds.begin(), bounds.end());
    arguments.push_back(ShopAddress());
    const auto result = RunCli(arguments, home_);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, testing::StartsWith("itempack-cli: "));
    // Each refusal is exactly one stderr line, and the list file is never created.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(std::filesystem::exists(list_));
  }
  // No case reaches the shop server, since the bounds are checked before scanning.
  EXPECT_TRUE(shop_server_.Recorded().empty());
}

// A value of options.ini's [RULES] that does not read stops the scan before it
// asks for anything; --no-rules sets the section aside.
TEST_F(CliCollectTest, AValueOfOptionsIniThatDoesNotReadRefusesTheScan) {
  // dedupe accepts only 0 or 1, so "yes" is refused before any request is made or any list is
  // created.
  WriteRules(home_, ItemHost(), "dedupe=yes\r\n");
  const auto refused = Collect("shop", {ShopAddress()});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err,
            "itempack-cli: collect: options.ini [RULES] dedupe=yes does not read: expected 0 or "
            "1; correct it, or give --no-rules\n");
  EXPECT_FALSE(std::filesystem::exists(list_));
  EXPECT_TRUE(shop_server_.Recorded().empty());

  // --no-rules ignores the bad value and the scan writes rows.
  const auto result = RunCli(
      {"collect", "--mode", "shop", "--no-rules", "--list", list_.string(), ShopAddress()}, home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(ReadBytes(list_), "");
}

TEST_F(CliCollectTest, UsageErrorsEndWithExitOne) {
  // An unknown mode, a missing --list, and no address: each ends with 1 and no list file.
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"collect", "--mode", "shops", "--list", list_.string(), ShopAddress()},
           {"collect", "--mode", "shop", ShopAddress()},
           {"collect", "--mode", "shop", "--list", list_.string()},
       }) {
    const auto result = RunCli(arguments, home_);
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_FALSE(std::filesystem::exists(list_));
  }
}

}  // namespace
}  // namespace e2e
