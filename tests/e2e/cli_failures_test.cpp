// generate says why items failed: a line per reason after its summary, and
// with --failures a CSV of the failed items that a spreadsheet opens.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/list/item_list_row.h"
#include "app/list/list_file.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "market/fault_routes.h"
#include "market/image_routes.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/server.h"

using namespace common::literals;

namespace e2e {
namespace {

using market::ItemFault;

// Reads the whole file as raw bytes, so CRLF line ends and GBK bytes can be compared exactly. A
// file that cannot be opened gives an empty string, because the stream's iterators then meet at
// once.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a list row with the GBK name "宝贝" plus the ID, an empty price, the item's URL and the ID.
// The tests build the rows they expect the list to keep in the same way, and the CSV's name field
// decodes to "宝贝" plus the ID.
app::ItemListRow RowOf(const std::string& id) {
  return {"宝贝"_gbk + id, "", "http://item.taobao.com/item.htm?id=" + id, id};
}

// The ID that the fake market answers with the given fault.
std::string IdOf(ItemFault fault) { return std::string(market::ItemIdOf(fault)); }

class CliFailuresTest : public CliTest {
 protected:
  // Routes must be added before Start, and the endpoints can only be written once the server's
  // port is known.
  void SetUp() override {
    market::AddItemServiceRoutes(market_);
    market::AddImageRoutes(market_);
    ASSERT_TRUE(market_.Start());
    WriteMarketEndpoints(home_, market_.Port());
    // Each refusal is asked again with the other pair, on the other route.
    std::ofstream(home_ / "options" / "credentials.txt")
        << market::kGatewayKey << " " << market::kGatewaySecret << "\n"
        << market::kProxyAKey << " " << market::kProxyASecret << "\n";
  }

  // Overwrites home_/list.txt with the given IDs in order. It writes in binary so FormatListFile's
  // bytes reach the file unchanged; list row numbers are these 1-based positions.
  std::filesystem::path WriteList(const std::vector<std::string>& ids) {
    std::vector<app::ItemListRow> rows;
    for (const std::string& id : ids) rows.push_back(RowOf(id));
    const auto list = home_ / "list.txt";
    std::ofstream(list, std::ios::binary) << app::FormatListFile(rows);
    return list;
  }

  // Both outputs share the out folder under home_.
  std::string Package() const { return (home_ / "out" / "items.csv").string(); }
  std::string Failures() const { return (home_ / "out" / "failed.csv").string(); }

  market::Server market_;
};

// The GBK CSV's records, its fields split at commas (no field written here
// holds one) and read as UTF-8.
std::vector<std::vector<std::string>> Records(const std::string& csv) {
  // Lines are split on the raw GBK bytes and only then decoded. The last CRLF leaves an empty
  // piece, which is skipped. The ID field keeps its CSV quotes, since splitting is a plain cut at
  // each comma.
  std::vector<std::vector<std::string>> records;
  for (const std::string& line : common::SplitText(csv, "\r\n")) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    for (const std::string& field : common::SplitText(line, ",")) {
      fields.push_back(common::GbkToUtf8(field));
    }
    records.push_back(std::move(fields));
  }
  return records;
}

// One item converts; then one item for each way the item service and the
// network fail; then five that never answer, which hold every worker until
// Ctrl-C, and one that no worker comes to.
TEST_F(CliFailuresTest, OneRunShowsEveryReasonAndListsEveryFailedItem) {
  // The detail is held as a prefix because the real text goes on after it; several prefixes end
  // just before the rest of the service's message.
  struct Failing {
    std::string id;
    const char* reason;  // UTF-8
    const char* detail;  // how the detail starts, UTF-8
  };
  std::vector<Failing> failing = {
      {IdOf(ItemFault::kInvalidSignature), "商品服务拒绝",
       "商品服务拒绝：25 Invalid signature (isv.invalid-signature)"},
      {IdOf(ItemFault::kNoPermission), "商品服务拒绝",
       "商品服务拒绝：11 Insufficient isv permissions (isv.permission-api-package-limit "},
      {IdOf(ItemFault::kCallLimited), "调用次数超限",
       "调用次数超限：7 App Call Limited (accesscontrol.limited-by-app-access-count "},
      {IdOf(ItemFault::kNotFound), "宝贝已不存在",
       "宝贝已不存在：15 Remote service error (isv.item-get-service-error:ITEM_NOT_FOUND "},
      {IdOf(ItemFault::kReset), "网络错误", "网络错误："},
      {IdOf(ItemFault::kNoTitle), "标题为空", "宝贝标题清理后为空"},
  };
  // With the good item, six fast failures, five stalls and the unreached item, the list holds 13
  // IDs, so total is "13".
  for (int k = 0; k < 5; ++k) failing.push_back({IdOf(ItemFault::kStall), "已停止", "已停止"});
  failing.push_back({market::ItemCatalog()[1].num_iid, "已停止", "已停止：停止时还没有开始"});
  // The good item comes first, so it is list row 1 and failing[k] is row k + 2.
  std::vector<std::string> ids = {market::ItemCatalog()[0].num_iid};
  for (const Failing& item : failing) ids.push_back(item.id);
  const auto list = WriteList(ids);
  const std::string total = std::to_string(ids.size());

  CliProcess cli(
      {"generate", "--list", list.string(), "--out", Package(), "--failures", Failures(), "-v"},
      home_);
  // The counter in these lines counts finished items, not list rows. Seven finish: the good one
  // and the six fast failures. Interrupting then stops the five stalled items and the one never
  // started.
  for (int row = 1; row <= 7; ++row) {
    ASSERT_TRUE(cli.AwaitErr("第：" + std::to_string(row) + "/" + total + " 个宝贝 下载完成！"))
        << row;
  }
  cli.Interrupt();
  const CliResult result = cli.Wait();

  // Exit code 3 when any item failed; a run with none exits 0, as in the test below.
  EXPECT_EQ(result.exit_code, 3) << result.err;
  // The six stopped items count both as failed and as unfinished, which gives 1 + 6 + 6 = 13.
  const std::string summary = "下载总数： " + total + "  成功下载： 1  下载失败： 6  未完成： 6  " +
                              Package() +
                              "\n"
                              "  商品服务拒绝： 2\n"
                              "  调用次数超限： 1\n"
                              "  宝贝已不存在： 1\n"
                              "  网络错误： 1\n"
                              "  标题为空： 1\n"
                              "  已停止： 6\n";
  EXPECT_TRUE(result.err.ends_with(summary)) << result.err;

  const std::string csv = ReadBytes(Failures());
  // The bytes must survive decoding and re-encoding unchanged. This holds when the file is GBK; a
  // UTF-8 file would not pass through the same way.
  EXPECT_EQ(common::Utf8ToGbk(common::GbkToUtf8(csv)), csv) << "not GBK";
  const auto records = Records(csv);
  // The header plus one record per failed item, in list order, so record k + 1 belongs to
  // failing[k].
  ASSERT_EQ(records.size(), failing.size() + 1) << common::GbkToUtf8(csv);
  EXPECT_EQ(records[0], (std::vector<std::string>{"行", "宝贝ID", "宝贝名", "原因", "详情"}));
  for (std::size_t k = 0; k < failing.size(); ++k) {
    SCOPED_TRACE(failing[k].detail);
    const std::vector<std::string>& record = records[k + 1];
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[0], std::to_string(k + 2));
    // Quoted as a formula that yields the ID as text: no spreadsheet shows 5.99E+11.
    EXPECT_EQ(record[1], "\"=\"\"" + failing[k].id + "\"\"\"");
    EXPECT_EQ(record[2], "宝贝" + failing[k].id);
    EXPECT_EQ(record[3], failing[k].reason);
    // Only the start is compared, as the prefixes in failing allow.
    EXPECT_TRUE(record[4].starts_with(failing[k].detail)) << record[4];
  }
  // The failed rows stay in the list for the next run, as they always did.
  std::vector<app::ItemListRow> left;
  for (const Failing& item : failing) left.push_back(RowOf(item.id));
  // The converted item's row is dropped; the failed rows keep their list order and bytes.
  EXPECT_EQ(ReadBytes(list), app::FormatListFile(left));
}

// Only an ID of digits is asked for: any other fails without a request and
// stays in the list, and the items around it convert.
TEST_F(CliFailuresTest, AnIdThatIsNotAllDigitsFailsWithoutARequest) {
  // Letters, a query string that could change the request, and non-ASCII bytes.
  const std::vector<std::string> bad_ids = {"52ab01", "5201&fields=title", "\xA3\xB5\xA3\xB2"};
  // A good ID at each end, so that two items convert around the three bad ones.
  const std::vector<std::string> ids = {market::ItemCatalog()[0].num_iid, bad_ids[0], bad_ids[1],
                                        bad_ids[2], market::ItemCatalog()[1].num_iid};
  const auto list = WriteList(ids);

  const CliResult result = RunCli(
      {"generate", "--list", list.string(), "--out", Package(), "--failures", Failures()}, home_);

  EXPECT_EQ(result.exit_code, 3) << result.err;
  // No interruption here, so the summary has no unfinished count.
  EXPECT_TRUE(result.err.ends_with("下载总数： 5  成功下载： 2  下载失败： 3  " + Package() +
                                   "\n  宝贝ID不正确： 3\n"))
      << result.err;
  const auto records = Records(ReadBytes(Failures()));
  ASSERT_EQ(records.size(), bad_ids.size() + 1);
  for (std::size_t k = 0; k < bad_ids.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(records[k + 1][0], std::to_string(k + 2));
    EXPECT_EQ(records[k + 1][3], "宝贝ID不正确");
    EXPECT_EQ(records[k + 1].back(), "宝贝ID不正确：ID不全是数字，未发送请求");
    // Its log lines name the row, like any failed item's.
    const std::string row = std::to_string(k + 2);
    // Log lines decode the row's GBK name, and the total here is 5.
    EXPECT_NE(
        result.err.find("  开始下载 第：" + row + "/5 个宝贝:宝贝" + common::GbkToUtf8(bad_ids[k])),
        std::string::npos)
        << result.err;
    EXPECT_NE(
        result.err.find("  第" + row + "个宝贝未下载：宝贝ID不正确：ID不全是数字，未发送请求"),
        std::string::npos)
        << result.err;
  }
  std::vector<app::ItemListRow> left;
  for (const std::string& id : bad_ids) left.push_back(RowOf(id));
  EXPECT_EQ(ReadBytes(list), app::FormatListFile(left));
  // No request sent to the fake market, in either its target or its body, contains a fragment of
  // the first two bad IDs.
  for (const auto& request : market_.Recorded()) {
    for (const char* part : {"52ab01", "5201"}) {
      EXPECT_EQ(request.target.find(part), std::string::npos) << request.target;
      EXPECT_EQ(request.body.find(part), std::string::npos) << request.body;
    }
  }
}

// A stale failures file must be replaced, not appended to.
TEST_F(CliFailuresTest, NothingFailedWritesTheHeaderAloneAndNoReasonLine) {
  const auto list = WriteList({market::ItemCatalog()[0].num_iid});
  std::filesystem::create_directories(home_ / "out");
  std::ofstream(Failures()) << "an earlier run's list";

  const CliResult result = RunCli(
      {"generate", "--list", list.string(), "--out", Package(), "--failures", Failures()}, home_);

  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(result.err.ends_with("下载失败： 0  " + Package() + "\n")) << result.err;
  // The header alone, in GBK, ending in CRLF.
  EXPECT_EQ(ReadBytes(Failures()), "行,宝贝ID,宝贝名,原因,详情\r\n"_gbk);
}

TEST_F(CliFailuresTest, RefusesAFailuresFileThatWouldOverwriteTheRunsFiles) {
  // The list's bytes are kept so each refused run can be shown to have left them as they were.
  const auto list = WriteList({IdOf(ItemFault::kNotFound)});
  const std::string list_bytes = ReadBytes(list);
  struct Case {
    const char* name;
    std::string failures;
    const char* reason;
  };
  const Case cases[] = {
      {"a folder", home_.string(), "--failures names a folder"},
      {"the list file", list.string(), "--failures names the list file"},
      {"the package", Package(), "--failures names the package"},
  };
  // Each case is refused with exit code 1 before a package is written.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult result = RunCli(
        {"generate", "--list", list.string(), "--out", Package(), "--failures", c.failures}, home_);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(Package()));
    EXPECT_EQ(ReadBytes(list), list_bytes);
  }
}

}  // namespace
}  // namespace e2e
