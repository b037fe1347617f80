// Result and item pages that come back as verification pages: asked for again
// after a wait, and counted as not read when they keep coming back.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/ports/log_control.h"
#include "collect/collect.h"
#include "collect_fixture.h"
#include "common/encoding.h"
#include "market/shop_pages.h"

namespace collect {
namespace {

using app::CollectionMode;
using common::Utf8ToGbk;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

// The line of a page asked for again: refused pages say so, the others ask for verification.
std::string RetryLine(int page, Verification kind) {
  return "  第 " + std::to_string(page) +
         (kind == Verification::kAccessDenied ? " 页访问被拒绝，稍后重试\r\n"
                                              : " 页需要验证，稍后重试\r\n");
}
std::string NotReadLine(int page) { return "  第 " + std::to_string(page) + " 页没有读取成功\r\n"; }
std::string NotReadCountLine(int pages) {
  return "  共有 " + std::to_string(pages) + " 页没有读取成功\r\n";
}

// How often each numbered page was asked for.
std::map<int, int> RequestsOfPages(const std::vector<std::string>& targets) {
  std::map<int, int> requests;
  for (const auto& target : targets) {
    const std::size_t number = target.find("pageNum=");
    if (number != std::string::npos) ++requests[std::stoi(target.substr(number + 8))];
  }
  return requests;
}

struct VerificationCase {
  const char* name;
  Verifications verifications;
  std::vector<int> pages_not_read;
  std::vector<std::pair<int, int>> requests_of_page;  // (page, requests)
};

class VerificationScanTest : public CollectTest,
                             public testing::WithParamInterface<VerificationCase> {};

TEST_P(VerificationScanTest, PagesAreAskedForAgainAndTheFailedOnesCounted) {
  const VerificationCase& c = GetParam();
  ShopServer shop({.layout = market::ShopLayout::kWangpu, .item_count = 12, .items_per_page = 4},
                  c.verifications);
  CollectAddress(CollectionMode::kShop, shop.Address());

  std::vector<app::ItemListRow> expected;
  for (int page = 1; page <= 3; ++page) {
    if (std::count(c.pages_not_read.begin(), c.pages_not_read.end(), page) > 0) continue;
    for (auto& row : shop.ExpectedRows(page)) expected.push_back(row);
  }
  EXPECT_THAT(Rows(), UnorderedElementsAreArray(expected));
  const std::map<int, int> requests(c.requests_of_page.begin(), c.requests_of_page.end());
  EXPECT_EQ(RequestsOfPages(shop.Targets()), requests);
  EXPECT_EQ(job_.FailedPages(), static_cast<int>(c.pages_not_read.size()));

  const auto messages = LogMessages();
  ASSERT_GE(messages.size(), 3u);
  const ScanLog log = ReadScanLog({messages.begin() + 2, messages.end()});
  std::map<int, int> read_once;
  std::vector<std::string> other_lines;
  for (const auto& [page, times] : c.verifications.times_of_page) {
    other_lines.push_back(
        RetryLine(page, c.verifications.kind));  // once for the page, however often it comes back
  }
  for (const int page : {1, 2, 3}) {
    if (std::count(c.pages_not_read.begin(), c.pages_not_read.end(), page) == 0) {
      read_once[page] = 1;
    } else {
      other_lines.push_back(NotReadLine(page));
    }
  }
  EXPECT_EQ(log.reads_of_page, read_once);
  if (c.pages_not_read.empty()) {
    EXPECT_THAT(log.other_lines, UnorderedElementsAreArray(other_lines));
    EXPECT_EQ(common::GbkToUtf8(messages.back()), "  宝贝下载完成 【共提取了：  12  个宝贝】\r\n");
    return;
  }
  other_lines.push_back(NotReadCountLine(static_cast<int>(c.pages_not_read.size())));
  EXPECT_THAT(log.other_lines, UnorderedElementsAreArray(other_lines));
  // The count comes last, right after a completion line.
  EXPECT_EQ(common::GbkToUtf8(messages.back()), other_lines.back());
  EXPECT_EQ(ReadScanLog({messages.end() - 2, messages.end() - 1}).completion_counts.size(), 1u);
}

const VerificationCase kVerificationCases[] = {
    {"SliderOnce", {{{2, 1}}, Verification::kSlider}, {}, {{1, 1}, {2, 2}, {3, 1}}},
    {"AccessDeniedUntilTheLastRetry",
     {{{3, 3}}, Verification::kAccessDenied},
     {},
     {{1, 1}, {2, 1}, {3, 4}}},
    {"PunishFormEveryTime", {{{2, 9}}, Verification::kPunishForm}, {2}, {{1, 1}, {2, 4}, {3, 1}}},
    {"TwoPagesEveryTime",
     {{{1, 9}, {3, 9}}, Verification::kSlider},
     {1, 3},
     {{1, 4}, {2, 1}, {3, 4}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, VerificationScanTest, testing::ValuesIn(kVerificationCases),
                         [](const testing::TestParamInfo<VerificationCase>& row) {
                           return std::string(row.param.name);
                         });

TEST_F(CollectTest, RetriesWaitTwoThenFourThenEightSeconds) {
  using std::chrono::seconds;
  EXPECT_EQ(Scanner::DefaultRetryWaits(), (Scanner::Waits{seconds(2), seconds(4), seconds(8)}));
}

// A log box that lets the test wait for a line.
class WatchedLog final : public app::LogControl {
 public:
  std::string Text() const override {
    std::lock_guard lock(mutex_);
    return text_;
  }
  void AppendText(std::string_view text) override {
    std::lock_guard lock(mutex_);
    text_ += text;
    changed_.notify_all();
  }
  void WaitFor(const std::string& part) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return text_.find(part) != std::string::npos; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
};

// The thread has logged the retry and waits an hour: ending the scanner ends
// the wait, and the page is neither asked for again nor counted as failed.
TEST_F(CollectTest, AStopEndsTheWaitBeforeARetry) {
  ShopServer shop({.item_count = 4, .items_per_page = 4}, {{{1, 9}}, Verification::kSlider});
  WatchedLog watched;
  app::OperationLog log(ui_thread_, watched);
  {
    Scanner scanner(Scanner::Waits(3, std::chrono::hours(1)));
    const CollectContext context{ui_thread_, address_box_, item_list_, log, {kItemHost, kMallHost},
                                 job_,       scanner,      {}};
    address_box_.ChangeMode(CollectionMode::kShop);
    address_box_.SetText(shop.Address());
    Collect(context);
    watched.WaitFor(Utf8ToGbk(RetryLine(1, Verification::kSlider)));
  }
  EXPECT_EQ(RequestsOfPages(shop.Targets()), (std::map<int, int>{{1, 1}}));
  EXPECT_THAT(Rows(), IsEmpty());
  EXPECT_EQ(job_.FailedPages(), 0);
  EXPECT_EQ(watched.Text().find(Utf8ToGbk(NotReadLine(1))), std::string::npos);
}

}  // namespace
}  // namespace collect
