// Pages that never come: hosts that cannot be reached are named with the
// reason, and a cancel ends a fetch that waits.
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stop_token>
#include <string>

#include <gmock/gmock.h>

#include "collect/collect.h"
#include "collect/messages.h"
#include "collect_fixture.h"
#include "common/encoding.h"
#include "market/server.h"
#include "market/shop_pages.h"

namespace collect {
namespace {

using app::CollectionMode;
using common::Utf8ToGbk;
using testing::ElementsAre;
using testing::IsEmpty;

// A bound, not a timing: far below the fetch's own deadline of 90 s.
constexpr auto kBound = std::chrono::seconds(30);

TEST(NetworkFailureLineTest, NamesTheHostAndTheReasonOfEachKind) {
  using net::FetchFailureKind;
  struct Case {
    FetchFailureKind kind;
    const char* reason;
  };
  const Case cases[] = {
      {FetchFailureKind::kRefused, "连接被拒绝"},
      {FetchFailureKind::kUnknownHost, "找不到主机"},
      {FetchFailureKind::kTimedOut, "连接超时"},
      {FetchFailureKind::kTls, "安全连接失败"},
      {FetchFailureKind::kTooManyRedirects, "重定向次数过多"},
      {FetchFailureKind::kTruncated, "连接中断"},
      {FetchFailureKind::kOther, "网络错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(common::GbkToUtf8(messages::NetworkFailure("shop.example:8080", c.kind)),
              std::string("  网络连接失败：shop.example:8080（") + c.reason + "）\r\n");
  }
}

TEST_F(CollectTest, AnUnknownHostIsNamedInEveryMode) {
  const std::string line = Utf8ToGbk("  网络连接失败：no-such-host.invalid（找不到主机）\r\n");
  struct Case {
    CollectionMode mode;
    const char* address;
  };
  const Case cases[] = {
      {CollectionMode::kSingle, "http://no-such-host.invalid/item.htm?id=1"},
      {CollectionMode::kShop, "http://no-such-host.invalid/"},
      {CollectionMode::kList, "http://no-such-host.invalid/search.htm?search=y&scid=1&x=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    CollectAddress(c.mode, c.address);
  }
  EXPECT_THAT(LogMessages(), ElementsAre(line, line, line));
  EXPECT_THAT(Rows(), IsEmpty());
  EXPECT_EQ(job_.Progress(), ScanProgress{});
}

// Item and result pages that never come: each request is counted, then left
// without an answer until the client goes away.
class StalledPages {
 public:
  StalledPages() {
    for (const char* path : {"/item.htm", market::kShopSearchPath}) {
      server_.Route(path, [this](const market::Request&) {
        {
          std::lock_guard lock(mutex_);
          ++requests_;
        }
        arrived_.notify_all();
        market::Response stalled;
        stalled.stall = true;
        return stalled;
      });
    }
    EXPECT_TRUE(server_.Start());
  }

  std::string BaseUrl() const { return server_.BaseUrl(); }

  // False when fewer came within the bound.
  bool WaitForRequests(int count) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, kBound, [&] { return requests_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  int requests_ = 0;
  market::Server server_;  // last: stopped before what its routes use goes
};

TEST_F(CollectTest, ACancelEndsTheWaitForAStalledHostWithOneLine) {
  StalledPages stalled;
  struct Case {
    CollectionMode mode;
    std::string address;
  };
  const Case cases[] = {
      {CollectionMode::kSingle, stalled.BaseUrl() + "/item.htm?id=1"},
      {CollectionMode::kShop, stalled.BaseUrl() + "/"},
      {CollectionMode::kList, stalled.BaseUrl() + "/search.htm?search=y&scid=1&x=1"},
  };
  int requests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    address_box_.ChangeMode(c.mode);
    address_box_.SetText(c.address);
    std::stop_source cancel;
    auto collecting = std::async(std::launch::async,
                                 [this, stop = cancel.get_token()] { Collect(context_, stop); });
    ASSERT_TRUE(stalled.WaitForRequests(++requests));
    cancel.request_stop();
    ASSERT_EQ(collecting.wait_for(kBound), std::future_status::ready);
  }
  const std::string line = Utf8ToGbk("  已取消添加。\r\n");
  EXPECT_THAT(LogMessages(), ElementsAre(line, line, line));
  EXPECT_THAT(Rows(), IsEmpty());
  EXPECT_EQ(job_.Progress(), ScanProgress{});
}

}  // namespace
}  // namespace collect
