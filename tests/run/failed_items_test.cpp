// The items a run could not convert, each with its row, ID, title and why,
// and the spreadsheet list of them.
#include "run/failed_items.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "market/fault_routes.h"
#include "run/run_controller.h"
#include "run_fixture.h"
#include "temp_folder.h"

using namespace common::literals;

namespace run {
namespace {

using common::Utf8ToGbk;
using convert::ItemFailureKind;
using market::ItemFault;

// Copies the ID into a std::string so it can be placed in the vectors and compared below.
std::string IdOf(ItemFault fault) { return std::string(market::ItemIdOf(fault)); }

// Between two items that convert, one item for each way the item service and
// the network fail.
TEST_F(RunTest, KeepsEachFailedItemWithItsReason) {
  struct Expected {
    std::string item_id;
    ItemFailureKind kind;
    std::string text;  // GBK; how it starts for a network failure, libcurl's words follow
  };
  // Listed in row order. A network failure holds only the fixed start of its text, because
  // libcurl's message after it varies.
  const std::vector<Expected> failing = {
      {IdOf(ItemFault::kInvalidSignature), ItemFailureKind::kServiceRefused,
       "商品服务拒绝：25 Invalid signature (isv.invalid-signature)"_gbk},
      {IdOf(ItemFault::kNoPermission), ItemFailureKind::kServiceRefused,
       "商品服务拒绝：11 Insufficient isv permissions (isv.permission-api-package-limit scope "
       "ids is 11655 11813 12480 12481)"_gbk},
      {IdOf(ItemFault::kCallLimited), ItemFailureKind::kCallLimited,
       "调用次数超限：7 App Call Limited (accesscontrol.limited-by-app-access-count This ban "
       "will last for 1 more seconds)"_gbk},
      {IdOf(ItemFault::kNotFound), ItemFailureKind::kItemGone,
       "宝贝已不存在：15 Remote service error (isv.item-get-service-error:ITEM_NOT_FOUND "
       "宝贝不存在)"_gbk},
      {IdOf(ItemFault::kReset), ItemFailureKind::kNetwork, "网络错误："_gbk},
      {IdOf(ItemFault::kNoTitle), ItemFailureKind::kNoTitle, "宝贝标题清理后为空"_gbk},
  };
  // The rows are converted[0] as row 1, the six failing items as rows 2 to 7, and converted[1] as
  // row 8.
  const std::vector<std::string> converted = CatalogIds(2);
  std::vector<std::string> ids = {converted[0]};
  for (const Expected& item : failing) ids.push_back(item.item_id);
  ids.push_back(converted[1]);
  AddRows(ids);

  ASSERT_TRUE(controller_->StartRun());
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->succeeded, 2);
  EXPECT_EQ(completion->failed, 6);
  const std::vector<FailedItem>& failed = completion->failed_items;
  ASSERT_EQ(failed.size(), failing.size());
  for (std::size_t k = 0; k < failing.size(); ++k) {
    SCOPED_TRACE(common::GbkToUtf8(failing[k].text));
    // Rows count from 1 and the first failing item sits after one converted row, so k = 0 is row
    // 2.
    EXPECT_EQ(failed[k].row, static_cast<int>(k) + 2);
    EXPECT_EQ(failed[k].item_id, failing[k].item_id);
    EXPECT_EQ(failed[k].title, "宝贝"_gbk + failing[k].item_id);
    EXPECT_EQ(failed[k].failure.kind, failing[k].kind);
    if (failing[k].kind == ItemFailureKind::kNetwork) {
      // The network text must start with the fixed prefix and carry more after it.
      EXPECT_TRUE(failed[k].failure.text.starts_with(failing[k].text));
      EXPECT_GT(failed[k].failure.text.size(), failing[k].text.size());
    } else {
      EXPECT_EQ(failed[k].failure.text, failing[k].text);
    }
  }
  // The two refusals fold into one count of 2. Every other kind occurs once.
  EXPECT_EQ(CountByReason(failed), (std::vector<ReasonCount>{
                                       {ItemFailureKind::kServiceRefused, 2},
                                       {ItemFailureKind::kCallLimited, 1},
                                       {ItemFailureKind::kItemGone, 1},
                                       {ItemFailureKind::kNetwork, 1},
                                       {ItemFailureKind::kNoTitle, 1},
                                   }));
  // The window was handed the same list; the item list keeps the failed rows.
  const std::vector<CompletionScene> scenes = Completions();
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].completion.failed_items, failed);
  // The converted first and last rows leave the item list, and the six failed rows stay in their
  // order.
  EXPECT_EQ(ListIds(), std::vector<std::string>(ids.begin() + 1, ids.end() - 1));
}

// Five workers hold items that never answer; no worker came to the last two rows.
TEST_F(RunTest, StopListsTheItemsItLeftAsStopped) {
  const std::string refused = IdOf(ItemFault::kCallLimited);
  const std::string stalled = IdOf(ItemFault::kStall);
  const std::vector<std::string> untouched = CatalogIds(2);
  // Row 1 fails at once with a call limit. Rows 2 to 6 stall and hold the five workers, and rows 7
  // and 8 are never reached.
  const std::vector<std::string> ids = {refused, stalled, stalled,      stalled,
                                        stalled, stalled, untouched[0], untouched[1]};
  AddRows(ids);

  ASSERT_TRUE(controller_->StartRun());
  // Waits up to 30 seconds for the stated counts, so Stop comes only after six rows have been
  // claimed.
  const RunProgress progress = controller_->AwaitProgress(
      [](const RunProgress& now) { return now.converted == 1 && now.claimed_rows == 6; },
      std::chrono::seconds(30));
  ASSERT_EQ(progress.converted, 1);
  ASSERT_EQ(progress.claimed_rows, 6);
  controller_->Stop(StopAnswer::kWithPackage);
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  // Only the call-limited row counts as failed. The seven rows left when Stop came, 2 to 8, count
  // as not tried.
  EXPECT_EQ(completion->failed, 1);
  EXPECT_EQ(completion->not_tried, 7);
  std::vector<FailedItem> expected = {
      {.row = 1,
       .item_id = refused,
       .title = "宝贝"_gbk + refused,
       .failure = {ItemFailureKind::kCallLimited,
                   "调用次数超限：7 App Call Limited (accesscontrol.limited-by-app-access-count "
                   "This ban will last for 1 more seconds)"_gbk}}};
  for (int row = 2; row <= 8; ++row) {
    // Rows count from 1 and ids from 0, hence row - 1.
    const std::string& id = ids[static_cast<std::size_t>(row - 1)];
    expected.push_back(
        {.row = row,
         .item_id = id,
         .title = "宝贝"_gbk + id,
         .failure = row <= 6 ? convert::StoppedFailure() : convert::StoppedBeforeTriedFailure()});
  }
  EXPECT_EQ(completion->failed_items, expected);
  // expected[1] is row 2, a stalled row, and expected[7] is row 8, an untouched one.
  EXPECT_EQ(expected[1].failure.text, "已停止"_gbk);
  EXPECT_EQ(expected[7].failure.text, "已停止：停止时还没有开始"_gbk);
  // No row converted, so every row stays in the item list.
  EXPECT_EQ(ListIds(), ids);
}

// Read back by Python's csv module: every field as written, the ID a
// formula that yields it as text, titles that look like formulas shown as text.
TEST(FailureListCsvTest, ASpreadsheetReadsEveryFieldAsWritten) {
  const app::TempFolder folder;
  const std::vector<FailedItem> items = {
      {.row = 2,
       .item_id = "522374163451",
       .title = Utf8ToGbk("韩版, \"真皮\" 手提包"),
       .failure = {ItemFailureKind::kServiceRefused,
                   "商品服务拒绝：25 Invalid signature (isv.invalid-signature)"_gbk}},
      {.row = 10,
       .item_id = "52237x",
       .title = "=HYPERLINK(\"http://x\")",
       .failure = {ItemFailureKind::kNetwork, "网络错误：connection refused by 127.0.0.1:1"_gbk}},
      {.row = 11,
       .item_id = "",
       .title = Utf8ToGbk("-50% 特价"),
       .failure = convert::StoppedBeforeTriedFailure()},
  };
  struct Case {
    const char* name;
    std::vector<FailedItem> items;
    std::vector<std::vector<std::string>> records;  // UTF-8
  };
  // The five columns are row, ID, title, reason kind and full text. The reason column holds the
  // kind's short name, which is also how the text starts.
  const std::vector<std::string> header = {"行", "宝贝ID", "宝贝名", "原因", "详情"};
  // An empty list still yields the header record. The digit-only ID comes back as the formula
  // ="...", while "52237x" and the empty ID come back as written. Titles starting with "=" or "-"
  // gain a leading apostrophe. Quotes and commas inside a title survive.
  const Case cases[] = {
      {"nothing failed", {}, {header}},
      {"three items",
       items,
       {header,
        {"2", "=\"522374163451\"", "韩版, \"真皮\" 手提包", "商品服务拒绝",
         "商品服务拒绝：25 Invalid signature (isv.invalid-signature)"},
        {"10", "52237x", "'=HYPERLINK(\"http://x\")", "网络错误",
         "网络错误：connection refused by 127.0.0.1:1"},
        {"11", "", "'-50% 特价", "已停止", "已停止：停止时还没有开始"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string csv = FailureListCsv(c.items);
    // The check covers only the file's end, which must be a CRLF after the last record.
    EXPECT_TRUE(csv.ends_with("\r\n"));
    const auto file = folder.Path() / "failures.csv";
    app::WriteFileBytes(file, csv);
    std::vector<std::vector<std::string>> records;
    for (const auto& record : ReadPackage(file)) {
      std::vector<std::string> fields;
      // Fields are read back in GBK and turned into UTF-8 to compare with the UTF-8 literals in
      // the cases.
      for (const std::string& field : record) fields.push_back(common::GbkToUtf8(field));
      records.push_back(std::move(fields));
    }
    EXPECT_EQ(records, c.records);
  }
}

}  // namespace
}  // namespace run
