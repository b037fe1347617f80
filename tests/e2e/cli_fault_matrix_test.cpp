// Every way the network, the market and the machine fail, met by both commands
// that reach the market. Whatever the fault, the program ends by an exit code
// it documents (never by a signal), within a generous ceiling of time and
// memory; what the fault does not touch comes through, and what it does stays
// in the list with its reason.
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/list/item_list_row.h"
#include "app/list/list_file.h"
#include "app/whole_file.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "market/fault_routes.h"
#include "market/image_routes.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/server.h"
#include "market/shop.h"
#include "market/shop_layouts.h"
#include "market/shop_pages.h"

using namespace common::literals;

namespace e2e {
namespace {

using market::AnswerFault;
using market::ItemFault;
using testing::HasSubstr;

// A hang shows as a run past this, far beyond what any row takes.
constexpr auto kCeiling = std::chrono::seconds(120);
// Ends a run that hangs anyway, so that the table reports it instead of stalling.
constexpr auto kWatchdog = std::chrono::seconds(300);
// Far above what a run of a few items needs, under AddressSanitizer too, and
// far below what a 50 MiB answer held several times over would take.
constexpr long kMaxRssKib = 1024 * 1024;
// The deadline of every call, short so that a stalled host fails in seconds.
constexpr const char* kShortDeadline = "ITEMPACK_NET_DEADLINE_SECONDS=4";

// What a row does to the run besides the market's fault.
enum class Setup {
  kNetwork,   // nothing: the fault is the market's
  kFullDisk,  // no file may grow past a few KB
  kReadOnly,  // the output's folder cannot be made: its parent is a file
  kKilled,    // SIGKILL in the middle, then the run again
};

struct FaultRow {
  const char* kind;
  Setup setup;
  std::optional<ItemFault> item;  // generate: the item between two good ones
  // collect: what a second shop's pages play; none for an error answer, which
  // only the item service gives.
  std::optional<AnswerFault> shop;
  const char* reason;  // the failed item's reason (UTF-8)
  const char* detail;  // how its detail starts
  int format;          // the package's layout, 4 or 5
};

constexpr const char* kNetwork = "网络错误";
// An answer that holds no item at all reads as an item without a title.
constexpr const char* kNoTitle = "标题为空";

const FaultRow kRows[] = {
    {"refused connection", Setup::kNetwork, ItemFault::kRefused, AnswerFault::kRefused, kNetwork,
     "网络错误：connection refused by 127.0.0.1:1", 5},
    {"reset mid-body", Setup::kNetwork, ItemFault::kReset, AnswerFault::kReset, kNetwork,
     "网络错误：truncated: ", 4},
    {"stall past the deadline", Setup::kNetwork, ItemFault::kStall, AnswerFault::kStall, kNetwork,
     "网络错误：timed out after 4 s", 5},
    {"trickle", Setup::kNetwork, ItemFault::kTrickle, AnswerFault::kTrickle, kNetwork,
     "网络错误：timed out after 4 s", 4},
    {"oversize body", Setup::kNetwork, ItemFault::kOversize, AnswerFault::kOversize, kNetwork,
     "网络错误：too large: ", 5},
    {"truncated body", Setup::kNetwork, ItemFault::kTruncated, AnswerFault::kTruncated, kNoTitle,
     "宝贝标题清理后为空", 4},
    {"404 page", Setup::kNetwork, ItemFault::kMissingPage, AnswerFault::kNotFound, kNetwork,
     "网络错误：HTTP 404", 5},
    {"500 page", Setup::kNetwork, ItemFault::kServerError, AnswerFault::kServerError, kNetwork,
     "网络错误：HTTP 500", 4},
    {"redirect loop", Setup::kNetwork, ItemFault::kRedirectLoop, AnswerFault::kRedirectLoop,
     kNetwork, "网络错误：too many redirects", 5},
    {"redirect to ftp", Setup::kNetwork, ItemFault::kRedirectToFtp, AnswerFault::kRedirectToFtp,
     kNetwork, "网络错误：refused a redirect to a ftp: address", 4},
    {"malformed answer", Setup::kNetwork, ItemFault::kMalformed, AnswerFault::kMalformed, kNoTitle,
     "宝贝标题清理后为空", 5},
    {"error answer", Setup::kNetwork, ItemFault::kInvalidSignature, std::nullopt, "商品服务拒绝",
     "商品服务拒绝：25 Invalid signature", 4},
    {"verification page", Setup::kNetwork, ItemFault::kVerification, AnswerFault::kVerification,
     kNoTitle, "宝贝标题清理后为空", 5},
    {"full disk", Setup::kFullDisk, std::nullopt, std::nullopt, "", "", 4},
    {"read-only output", Setup::kReadOnly, std::nullopt, std::nullopt, "", "", 5},
    // The stalled item holds the run until the kill; the run after it gives up on it.
    {"SIGKILL", Setup::kKilled, ItemFault::kStall, std::nullopt, kNetwork,
     "网络错误：timed out after 4 s", 4},
};

// How collect's end line names a shop whose every page plays `fault`: what
// never came is a network failure, a verification page a challenge; an answer
// that came, whatever it holds, gives no items.
std::string CollectEnd(AnswerFault fault) {
  switch (fault) {
    case AnswerFault::kRefused:
    case AnswerFault::kStall:
    case AnswerFault::kTrickle:
    case AnswerFault::kRedirectLoop:
    case AnswerFault::kRedirectToFtp:
      return "pages that failed on the network: 1 page from ";
    case AnswerFault::kVerification:
      return "pages still asked for verification: 1 page from ";
    default:
      return "no items from ";
  }
}

std::string ReadBytes(const std::filesystem::path& file) {
  return app::ReadWholeFile(file).value_or("");
}

std::vector<app::ItemListRow> ReadRows(const std::filesystem::path& list) {
  std::vector<app::ItemListRow> rows;
  app::ListFileParser parser([&rows](app::ItemListRow&& row) { rows.push_back(std::move(row)); });
  parser.Feed(ReadBytes(list));
  parser.Finish();
  return rows;
}

app::ItemListRow RowOf(const std::string& id) {
  return {"宝贝"_gbk + id, "", "http://item.taobao.com/item.htm?id=" + id, id};
}

std::string LastLines(const std::string& err) {
  return err.substr(err.size() > 1500 ? err.size() - 1500 : 0);
}

// A disk on which no file grows past `bytes`.
CliLimits FullDisk(std::uintmax_t bytes) {
  CliLimits limits;
  limits.file_size_bytes = bytes;
  return limits;
}

// The run ended by `exit_code`, not by a signal, and within the ceilings.
void ExpectBoundedEnd(const MeasuredCliResult& result, int exit_code) {
  EXPECT_EQ(result.signal, 0) << strsignal(result.signal) << "\n" << result.err;
  EXPECT_EQ(result.exit_code, exit_code) << result.err;
  EXPECT_LT(result.took, kCeiling);
  EXPECT_LT(result.max_rss_kib, kMaxRssKib);
}

class CliFaultMatrixTest : public CliTest {
 protected:
  void SetUp() override {
    market::AddItemServiceRoutes(market_);
    market::AddImageRoutes(market_);
    market::AddFaultRoutes(market_);
    ASSERT_TRUE(market_.Start());
    good_shop_.layout = market::ShopLayout::kNewTmall;
    market::AddShopRoutes(shop_server_, good_shop_);
    ASSERT_TRUE(shop_server_.Start());
    const std::string host = "127.0.0.1:" + std::to_string(market_.Port());
    std::filesystem::create_directories(home_ / "options");
    std::ofstream(home_ / "options" / "options.ini")
        << "[ENDPOINTS]\r\ngateway_host=" << host << "\r\nproxy_a_host=" << host
        << "\r\nproxy_b_host=" << host << "\r\nitem_host=" << host << "\r\n";
    std::ofstream(home_ / "options" / "credentials.txt")
        << market::kGatewayKey << " " << market::kGatewaySecret << "\n";
  }

  MeasuredCliResult Run(const std::vector<std::string>& arguments, const CliLimits& extra = {}) {
    CliLimits limits = extra;
    limits.environment.push_back(kShortDeadline);
    limits.watchdog = kWatchdog;
    return RunCliMeasured(arguments, home_, limits);
  }

  // The rows of a shop as collect writes them.
  std::vector<app::ItemListRow> RowsOf(const market::Shop& shop) const {
    const std::string item_host = "127.0.0.1:" + std::to_string(market_.Port());
    std::vector<app::ItemListRow> rows;
    for (int page = 1; page <= market::PageCount(shop); ++page) {
      for (const auto& item : market::ItemsOnPage(shop, page)) {
        rows.push_back(
            {item.name, item.price, "http://" + item_host + "/item.htm?id=" + item.id, item.id});
      }
    }
    return rows;
  }

  // The package reads back whole in its layout with `rows` rows.
  void ExpectWholePackage(const std::filesystem::path& package, int format, int rows) {
    const CliResult checked = RunCli({"check", package.string()}, home_);
    EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.out, std::to_string(format) + ".X package, " + std::to_string(rows) +
                               " rows: no problems\n");
  }

  // --failures names the one item of the row, the list's second, and why it failed.
  void ExpectFailure(const std::filesystem::path& failures, const std::string& id,
                     const FaultRow& row) {
    // Split as GBK, the file's encoding: its lead bytes can pair with a CR.
    std::vector<std::string> lines = common::SplitText(ReadBytes(failures), "\r\n");
    std::erase(lines, "");
    ASSERT_EQ(lines.size(), 2u) << "the header and the item";
    EXPECT_THAT(common::GbkToUtf8(lines[1]),
                testing::StartsWith("2,\"=\"\"" + id + "\"\"\",宝贝" + id + "," + row.reason + "," +
                                    row.detail));
  }

  market::Server market_;
  market::Shop good_shop_;
  market::Server shop_server_;
};

std::vector<std::string> GoodIds() {
  return {market::ItemCatalog()[0].num_iid, market::ItemCatalog()[1].num_iid};
}

TEST_F(CliFaultMatrixTest, GenerateConvertsTheRestAndKeepsTheFailedItemWithItsReason) {
  for (const FaultRow& row : kRows) {
    SCOPED_TRACE(row.kind);
    const auto folder = home_ / "runs" / std::to_string(&row - kRows);
    std::filesystem::create_directories(folder);
    std::vector<std::string> ids = GoodIds();
    const std::string fault_id = row.item ? std::string(market::ItemIdOf(*row.item)) : "";
    if (row.item) ids.insert(ids.begin() + 1, fault_id);
    std::vector<app::ItemListRow> list_rows;
    for (const std::string& id : ids) list_rows.push_back(RowOf(id));
    const auto list = folder / "list.txt";
    std::ofstream(list, std::ios::binary) << app::FormatListFile(list_rows);
    const auto package = folder / "out" / "items.csv";
    const auto failures = folder / "failed.csv";
    const std::vector<std::string> arguments = {"generate",
                                                "--list",
                                                list.string(),
                                                "--out",
                                                package.string(),
                                                "--failures",
                                                failures.string(),
                                                "--format",
                                                std::to_string(row.format),
                                                "-v"};
    std::vector<std::string> resume = arguments;
    resume.emplace_back("--resume");
    const std::string list_before = ReadBytes(list);
    // What a run that went on after this one, or ran again, leaves.
    const auto expect_finished = [&](const MeasuredCliResult& result) {
      ExpectBoundedEnd(result, row.item ? 3 : 0);
      EXPECT_EQ(ReadRows(list), row.item ? std::vector<app::ItemListRow>{RowOf(fault_id)}
                                         : std::vector<app::ItemListRow>{});
      if (row.item) ExpectFailure(failures, fault_id, row);
      ExpectWholePackage(package, row.format, 2);
    };

    switch (row.setup) {
      case Setup::kNetwork:
        expect_finished(Run(arguments));
        break;
      case Setup::kFullDisk: {
        // The images fit; the package does not.
        const auto result = Run(arguments, FullDisk(4096));
        ExpectBoundedEnd(result, 1);
        EXPECT_THAT(result.err, HasSubstr("the package was not written")) << LastLines(result.err);
        EXPECT_EQ(ReadBytes(list), list_before) << "every item stays";
        EXPECT_FALSE(std::filesystem::exists(package));
        // Once there is room, the run goes on from its journal.
        expect_finished(Run(resume));
        break;
      }
      case Setup::kReadOnly: {
        std::ofstream(folder / "out") << "a file where the package's folder would be";
        const auto result = Run(arguments);
        ExpectBoundedEnd(result, 1);
        EXPECT_THAT(result.err, HasSubstr("cannot create the folder of " + package.string()));
        EXPECT_EQ(ReadBytes(list), list_before);
        break;
      }
      case Setup::kKilled: {
        {
          // The stalled item holds the run after the others are done.
          CliProcess cli(arguments, home_);
          for (const char* done : {"第：1/3 个宝贝 下载完成！", "第：3/3 个宝贝 下载完成！"}) {
            ASSERT_TRUE(cli.AwaitErr(done, std::chrono::seconds(60))) << done;
          }
          cli.Kill();
        }
        EXPECT_EQ(ReadBytes(list), list_before) << "the list is as it was";
        EXPECT_FALSE(std::filesystem::exists(package)) << "no half-written package";
        expect_finished(Run(resume));
        break;
      }
    }
  }
}

TEST_F(CliFaultMatrixTest, CollectKeepsTheRowsOfTheShopsThatAnswered) {
  const std::vector<app::ItemListRow> good_rows = RowsOf(good_shop_);
  // A shop of other items, so that a row of its cannot pass for the good shop's.
  market::Shop faulty_shop = good_shop_;
  faulty_shop.first_item_id = 530000000001;

  for (const FaultRow& row : kRows) {
    SCOPED_TRACE(row.kind);
    const auto folder = home_ / "collects" / std::to_string(&row - kRows);
    std::filesystem::create_directories(folder);
    auto list = folder / "list.txt";
    const std::string good = shop_server_.BaseUrl() + "/";

    switch (row.setup) {
      case Setup::kNetwork: {
        if (!row.shop) break;
        market::Server faulty;
        market::AddFaultRoutes(faulty);
        faulty.Route(market::kShopSearchPath, [&](const market::Request& request) {
          const int page = std::stoi(request.QueryValue("pageNum").value_or("1"));
          const market::ResultPage result{.shop_name = "x",
                                          .items_found = faulty_shop.item_count,
                                          .page = page,
                                          .page_total = market::PageCount(faulty_shop),
                                          .items = market::ItemsOnPage(faulty_shop, page)};
          return market::AnswerWithFault(*row.shop,
                                         market::ResultPageMarkup(faulty_shop.layout, result),
                                         "text/html; charset=gbk");
        });
        ASSERT_TRUE(faulty.Start());
        const std::string address = faulty.BaseUrl() + "/";
        const auto result = Run({"collect", "--mode", "shop", "--verification-wait", "0", "--list",
                                 list.string(), good, address});
        ExpectBoundedEnd(result, 1);
        EXPECT_FALSE(faulty.Recorded().empty()) << "the fault was played";
        EXPECT_THAT(
            result.err,
            testing::EndsWith("itempack-cli: collect: " + CollectEnd(*row.shop) + address + "\n"));
        EXPECT_THAT(ReadRows(list), testing::UnorderedElementsAreArray(good_rows));
        break;
      }
      case Setup::kFullDisk: {
        const std::string before = app::FormatListFile({RowOf("1")});
        std::ofstream(list, std::ios::binary) << before;
        const auto result = Run({"collect", "--mode", "shop", "--list", list.string(), good},
                                FullDisk(before.size() + 64));
        ExpectBoundedEnd(result, 1);
        EXPECT_THAT(result.err, HasSubstr("cannot write the list file"));
        EXPECT_EQ(ReadBytes(list), before);
        break;
      }
      case Setup::kReadOnly: {
        std::ofstream(folder / "file") << "a file where the list's folder would be";
        list = folder / "file" / "list.txt";
        const auto result = Run({"collect", "--mode", "shop", "--list", list.string(), good});
        ExpectBoundedEnd(result, 1);
        EXPECT_FALSE(std::filesystem::exists(list));
        break;
      }
      case Setup::kKilled: {
        const std::string before = app::FormatListFile({RowOf("1")});
        std::ofstream(list, std::ios::binary) << before;
        {
          // The good shop is done; a second one answers only after the kill.
          market::Shop holding = faulty_shop;
          holding.latency = std::chrono::seconds(30);
          market::Server slow;
          market::AddShopRoutes(slow, holding);
          ASSERT_TRUE(slow.Start());
          CliProcess cli(
              {"collect", "--mode", "shop", "--list", list.string(), good, slow.BaseUrl() + "/"},
              home_);
          ASSERT_TRUE(cli.AwaitErr("宝贝下载完成", std::chrono::seconds(60)));
          cli.Kill();
        }
        EXPECT_EQ(ReadBytes(list), before) << "the list is as it was";
        const auto again = Run({"collect", "--mode", "shop", "--list", list.string(), good});
        ExpectBoundedEnd(again, 0);
        std::vector<app::ItemListRow> expected = {RowOf("1")};
        expected.insert(expected.end(), good_rows.begin(), good_rows.end());
        EXPECT_THAT(ReadRows(list), testing::UnorderedElementsAreArray(expected));
        break;
      }
    }
  }
}

}  // namespace
}  // namespace e2e
