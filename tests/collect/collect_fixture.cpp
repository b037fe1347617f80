/*
 * Builds the collection tests' world on loopback. ShopServer runs a market shop on its own port
 * and can answer verification pages before its results. PageGate holds result pages until a test
 * opens it. CollectTest installs a fixed clock and an empty cookie jar before each test, then
 * drives the address box and scanner. It reads the item list and operation log back, the log
 * through the window thread. Every log line must start with the fixed clock's stamp and is
 * returned without it. ReadScanLog sorts those lines by regex, and ExpectWholePagesInOrder checks
 * list rows against the shop's pages.
 */
#include "collect_fixture.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <utility>

#include "collect/collect.h"
#include "common/clock.h"
#include "common/encoding.h"
#include "market/challenge_pages.h"
#include "market/shop_layouts.h"
#include "market/shop_pages.h"
#include "net/cookie_jar.h"

namespace collect {
namespace {

// A constant time, so every log line in a test carries the same stamp and LogMessages can strip
// it.
class FixedClock final : public common::Clock {
 public:
  common::LocalDateTime Now() const override { return {2015, 4, 11, 2, 42, 47, 0}; }
};

// Computed once from the same fixed time. LogMessages expects each line to start with it, which
// holds only while SetUp's clock is installed.
const std::string& Stamp() {
  static const std::string stamp = common::LogStamp(FixedClock().Now());
  return stamp;
}

// The shop's result pages (every one listing items), each page in
// `verifications` answering its verification pages first.
market::Server::Handler VerifyingPages(const market::Shop& shop,
                                       const Verifications& verifications) {
  // The remaining verification counts, shared by every copy of the handler. The market's threads
  // may call it at once, hence the mutex.
  struct Left {
    std::mutex mutex;
    std::map<int, int> times_of_page;
    Verification kind;
  };
  // Held by shared_ptr so that each copy of the returned handler counts down the same state.
  auto left = std::make_shared<Left>();
  left->times_of_page.insert(verifications.times_of_page.begin(),
                             verifications.times_of_page.end());
  left->kind = verifications.kind;
  return [shop, left](const market::Request& request) {
    int page = 0;
    // If pageNum is missing or does not parse, from_chars leaves page at 0, which is the first
    // page.
    if (const auto number = request.QueryValue("pageNum")) {
      std::from_chars(number->data(), number->data() + number->size(), page);
    }
    {
      std::lock_guard lock(left->mutex);
      // operator[] adds a count of 0 for pages not listed, so those pages are answered with
      // results from the start.
      auto& times = left->times_of_page[page];
      // For example, {{0, 2}}: the first two requests without a page number get the verification
      // page, and the third gets results.
      if (times > 0) {
        --times;
        return market::Response::Ok(VerificationPage(left->kind), "text/html; charset=gbk");
      }
    }
    // Page 0, the request without a number, is served as page 1; a negative number is served as
    // page 1 too.
    page = std::max(page, 1);
    const market::ResultPage result{.shop_name = common::Utf8ToGbk(shop.name),
                                    .items_found = shop.item_count,
                                    .page = page,
                                    .page_total = market::PageCount(shop),
                                    .items = market::ItemsOnPage(shop, page)};
    return market::Response::Ok(market::ResultPageMarkup(shop.layout, result),
                                "text/html; charset=gbk");
  };
}

}  // namespace

// Binds a server only to obtain a free port, then stops it, so the returned host is one nobody
// listens on when the test uses it.
std::string ClosedHost() {
  market::Server closed;
  EXPECT_TRUE(closed.Start());
  const std::string host = "127.0.0.1:" + std::to_string(closed.Port());
  closed.Stop();
  return host;
}

std::string VerificationPage(Verification kind) {
  switch (kind) {
    case Verification::kPunishForm:
      return "<html><body><form action=\"/_____tmd_____/punish?x5step=1\" method=\"post\">"
             "</form></body></html>";
    case Verification::kSlider:
      return "<html><body><div id=\"nc_1_wrapper\"><span class=\"nc_iconfont\"></span></div>"
             "</body></html>";
    case Verification::kAccessDenied:
      return market::AccessDeniedPage();
  }
  // Reached only for a value outside the three enumerators.
  return {};
}

// Adds the shop's own routes first. Only when some page has verifications is the search path
// routed to VerifyingPages.
ShopServer::ShopServer(market::Shop shop, Verifications verifications) : shop_(std::move(shop)) {
  market::AddShopRoutes(server_, shop_);
  if (!verifications.times_of_page.empty()) {
    server_.Route(market::kShopSearchPath, VerifyingPages(shop_, verifications));
  }
  EXPECT_TRUE(server_.Start());
}

std::string ShopServer::Host() const { return "127.0.0.1:" + std::to_string(server_.Port()); }

std::string ShopServer::Address() const { return "http://" + Host() + "/"; }

std::vector<std::string> ShopServer::Targets() const {
  std::vector<std::string> targets;
  for (const auto& request : server_.Recorded()) targets.push_back(request.target);
  return targets;
}

// Rows as the list should show them: every item address is put on the item host with http,
// whatever host served the page.
std::vector<app::ItemListRow> ShopServer::ExpectedRows(int page) const {
  std::vector<app::ItemListRow> rows;
  for (const auto& item : market::ItemsOnPage(shop_, page)) {
    rows.push_back({item.name, item.price,
                    std::string("http://") + kItemHost + "/item.htm?id=" + item.id, item.id});
  }
  return rows;
}

// Pages 1 through PageCount, in order, with each page's rows in page order.
std::vector<app::ItemListRow> ShopServer::ExpectedRows() const {
  std::vector<app::ItemListRow> rows;
  for (int page = 1; page <= market::PageCount(shop_); ++page) {
    for (auto& row : ExpectedRows(page)) rows.push_back(std::move(row));
  }
  return rows;
}

// The arrival is counted and waiters woken before blocking, so WaitForArrivals sees it. Once Open
// runs, every later Pass returns at once, since nothing closes the gate again.
void PageGate::Pass() {
  std::unique_lock lock(mutex_);
  ++arrivals_;
  changed_.notify_all();
  changed_.wait(lock, [this] { return open_; });
}

void PageGate::WaitForArrivals(int count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return arrivals_ >= count; });
}

void PageGate::Open() {
  std::lock_guard lock(mutex_);
  open_ = true;
  changed_.notify_all();
}

// Takes GBK messages with their stamps already stripped and converts each to UTF-8 before
// matching. Thread numbers must be 1 to 5, and the page total may be negative. A line no pattern
// matches is kept in other_lines.
ScanLog ReadScanLog(const std::vector<std::string>& messages) {
  static const std::regex kReading("  线程：[1-5]  正在读取宝贝列表 第：  (\\d+) /(-?\\d+) 页\r\n");
  static const std::regex kSuccess("  线程：[1-5]  读取成功，成功提取了：  \\d+  个宝贝\r\n");
  static const std::regex kCompletion("  宝贝下载完成 【共提取了：  (\\d+)  个宝贝】\r\n");
  ScanLog log;
  for (const auto& message : messages) {
    const std::string line = common::GbkToUtf8(message);
    std::smatch match;
    if (std::regex_match(line, match, kReading)) {
      // A reading line counts one more read of its page and records its page total, so repeated
      // reads of a page show up in both.
      ++log.reads_of_page[std::stoi(match[1])];
      log.page_totals.push_back(std::stoi(match[2]));
    } else if (std::regex_match(line, kSuccess)) {
      ++log.success_lines;
    } else if (std::regex_match(line, match, kCompletion)) {
      log.completion_counts.push_back(std::stoi(match[1]));
    } else {
      log.other_lines.push_back(line);
    }
  }
  return log;
}

void CollectTest::SetUp() {
  // Installed before any log line, so every stamp is Stamp(). The cookie jar starts empty so that
  // no cookie carries from one test to the next.
  common::Clock::Install(std::make_shared<FixedClock>());
  net::ConfigureCookieJar({});
}

void CollectTest::TearDown() { common::Clock::Install(nullptr); }

// Waiting until the scanner is idle means Rows, LogMessages and CountText see the finished scan,
// not a part of it.
void CollectTest::CollectAddress(app::CollectionMode mode, std::string_view address) {
  address_box_.ChangeMode(mode);
  address_box_.SetText(address);
  Collect(context_);
  scanner_.WaitUntilIdle();
}

std::vector<app::ItemListRow> CollectTest::Rows() const {
  std::vector<app::ItemListRow> rows(static_cast<std::size_t>(item_list_.RowCount()));
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (int column = 0; column < app::kItemListColumnCount; ++column) {
      rows[row][static_cast<std::size_t>(column)] =
          item_list_.CellText(static_cast<int>(row), column);
    }
  }
  return rows;
}

std::vector<std::string> CollectTest::LogMessages() {
  // The log text is read on the window thread and split after each CRLF, so each message keeps its
  // line end. A last piece without CRLF is kept as well. The min keeps substr in range for a line
  // shorter than the stamp, which has already failed the EXPECT.
  const std::string text = ui_thread_.Call([this] { return window_.operation_log.Text(); });
  std::vector<std::string> messages;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    const std::size_t stop = end == std::string::npos ? text.size() : end + 2;
    std::string line = text.substr(start, stop - start);
    EXPECT_EQ(line.rfind(Stamp(), 0), 0u) << common::GbkToUtf8(line);
    messages.push_back(line.substr(std::min(Stamp().size(), line.size())));
    start = stop;
  }
  return messages;
}

std::string CollectTest::CountText() {
  return ui_thread_.Call([this] { return window_.count_label.Text(); });
}

// Maps each ID to its page and index. Walking the rows, a change of page requires the previous
// page to have been complete and the new page not seen before; within a page, indexes must run 0,
// 1, 2 and so on.
void ExpectWholePagesInOrder(const std::vector<app::ItemListRow>& rows, const ShopServer& shop) {
  struct Place {
    int page;
    std::size_t index;
  };
  std::map<std::string, Place> place_of;  // by identifier
  std::map<int, std::vector<app::ItemListRow>> expected;
  for (int page = 1; page <= market::PageCount(shop.Shop()); ++page) {
    expected[page] = shop.ExpectedRows(page);
    for (std::size_t i = 0; i < expected[page].size(); ++i) {
      place_of[expected[page][i][app::kIdColumn]] = {page, i};
    }
  }
  std::set<int> pages_seen;
  int page = 0;
  std::size_t next = 0;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const auto place = place_of.find(rows[row][app::kIdColumn]);
    ASSERT_NE(place, place_of.end()) << "row " << row << " is not the shop's";
    EXPECT_EQ(rows[row], expected[place->second.page][place->second.index]) << "row " << row;
    if (place->second.page != page) {
      if (page != 0) {
        EXPECT_EQ(next, expected[page].size()) << "page " << page << " cut short";
      }
      EXPECT_TRUE(pages_seen.insert(place->second.page).second)
          << "page " << place->second.page << " split";
      page = place->second.page;
      next = 0;
    }
    EXPECT_EQ(place->second.index, next) << "row " << row << " out of page order";
    next = place->second.index + 1;
  }
  // The last page seen must also be complete, since no change of page follows it.
  if (page != 0) {
    EXPECT_EQ(next, expected[page].size()) << "page " << page << " cut short";
  }
  // Catches pages that never appeared, which the checks above cannot see.
  EXPECT_EQ(rows.size(), shop.ExpectedRows().size());
}

}  // namespace collect
