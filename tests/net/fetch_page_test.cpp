// What FetchPage gives back: bodies, header blocks and harvested cookies.
#include "net/fetch_page.h"

#include <atomic>
#include <chrono>
#include <future>
#include <stop_token>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/headless_ui_thread.h"
#include "market/fault_routes.h"
#include "market/pages.h"
#include "market_fixture.h"

namespace net {
namespace {

using FetchPageTest = MarketTest;

TEST_F(FetchPageTest, FollowsRedirectsAndReturnsTheLastAnswer) {
  std::string headers;
  const std::string body = FetchPage(Url(market::kRedirectPath), {.returned_headers = &headers});

  const auto recorded = market_.Recorded();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].target, market::kRedirectPath);
  EXPECT_EQ(recorded[1].target, market::kEchoPath);
  EXPECT_EQ(body, recorded[1].head);
  EXPECT_TRUE(headers.starts_with("HTTP/1.1 200 OK\r\n")) << headers;

  // The result names where the answer came from: the page a reader classifies.
  const FetchResult result = FetchPageResult(Url(market::kRedirectPath));
  EXPECT_EQ(result.final_address, Url(market::kEchoPath));
  EXPECT_EQ(result.status, 200);
}

TEST_F(FetchPageTest, ReturnsTheBodyOfAnErrorPage) {
  std::string headers;
  const std::string body = FetchPage(Url(market::kMissingPath), {.returned_headers = &headers});
  EXPECT_NE(body.find("Error 404"), std::string::npos) << body;
  EXPECT_TRUE(headers.starts_with("HTTP/1.1 404 Not Found\r\n")) << headers;
  const FetchResult result = FetchPageResult(Url(market::kMissingPath));
  EXPECT_EQ(result.status, 404);
  EXPECT_EQ(result.final_address, Url(market::kMissingPath));
}

TEST_F(FetchPageTest, ReturnsTheGbkPageByteForByte) {
  EXPECT_EQ(FetchPage(Url(market::kPagePath)), market::ShopPage());
}

struct HarvestCase {
  const char* name;
  const char* path;
  const char* cookies;
};

TEST_F(FetchPageTest, HarvestsCookiesFromTheWholeHeaderBlock) {
  const HarvestCase cases[] = {
      // c=3 has no ";" after its value and d= an empty value: neither counts.
      {"several Set-Cookie lines", market::kSetCookiesPath, "a=1; b=2"},
      {"cookies past the first 2048 bytes", market::kBigHeadersPath, "late1=one; late2=two"},
      {"no cookies", market::kEchoPath, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string cookies = "previous";
    std::string headers;
    EXPECT_FALSE(
        FetchPage(Url(c.path), {.returned_cookies = &cookies, .returned_headers = &headers})
            .empty());
    EXPECT_EQ(cookies, c.cookies);
    EXPECT_TRUE(headers.starts_with("HTTP/1.1 200 OK\r\n")) << headers;
    EXPECT_TRUE(headers.ends_with("\r\n\r\n")) << headers;
  }
}

TEST_F(FetchPageTest, ReturnsAHeaderBlockLargerThan2048BytesWhole) {
  std::string headers;
  FetchPage(Url(market::kBigHeadersPath), {.returned_headers = &headers});
  EXPECT_GT(headers.size(), 2048u);
  EXPECT_NE(headers.find("X-Filler-10: "), std::string::npos);
  EXPECT_NE(headers.find("Set-Cookie: late2=two; path=/\r\n"), std::string::npos);
}

TEST_F(FetchPageTest, KeepsWindowEventsFlowingUntilStopped) {
  std::promise<void> arrived;
  market_.Route("/hold", [&arrived](const market::Request&) {
    arrived.set_value();
    market::Response response = market::Response::Ok("late", "text/plain");
    response.latency = market::kMaxSlowLatency;
    return response;
  });
  common::HeadlessUiThread ui;
  std::stop_source stop;
  std::atomic<bool> fetch_returned = false;

  // Another thread asks the window thread to act while the fetch waits on it; the
  // call must run then, not after the answer. Then it stops the fetch.
  std::thread other([&] {
    arrived.get_future().wait();
    ui.Invoke([&] { EXPECT_FALSE(fetch_returned); });
    stop.request_stop();
  });
  std::string body = "untouched";
  std::string headers = "untouched";
  ui.Invoke([&] {
    body = FetchPage(
        Url("/hold"),
        {.keep_window_responsive = &ui, .returned_headers = &headers, .stop = stop.get_token()});
    fetch_returned = true;
  });
  other.join();

  EXPECT_EQ(body, "");
  EXPECT_EQ(headers, "untouched");
}

TEST_F(FetchPageTest, ASteadyStreamOfWindowEventsDoesNotStretchTheDeadline) {
  common::HeadlessUiThread ui;
  std::atomic<bool> fetch_returned = false;
  std::thread busy([&] {
    for (int i = 0; i < 100000 && !fetch_returned; ++i) {
      ui.Invoke([] {});
    }
  });
  const auto start = std::chrono::steady_clock::now();
  std::string body = "untouched";
  ui.Invoke([&] {
    body =
        FetchPage(Url(market::kStallPath), {.timeout_seconds = 1, .keep_window_responsive = &ui});
    fetch_returned = true;
  });
  const auto elapsed = std::chrono::steady_clock::now() - start;
  busy.join();

  EXPECT_EQ(body, "");
  EXPECT_LT(elapsed, std::chrono::seconds(6));  // a bound (deadline plus slack), not a timing
}

}  // namespace
}  // namespace net
