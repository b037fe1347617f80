// Bad input and broken answers: each gives its defined result, and no call holds
// its caller much past its deadline.
#include <chrono>
#include <functional>
#include <future>
#include <stop_token>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "market/fault_routes.h"
#include "market_fixture.h"
#include "net/component_fetch.h"
#include "net/fetch_page.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// A bound, not a timing: far above any deadline plus scheduling noise.
constexpr auto kSlack = std::chrono::seconds(5);

struct FailureCase {
  const char* name;
  const char* address;  // {BASE} is "http://127.0.0.1:PORT", {CLOSED} a closed port's
  const char* method;
  int timeout_seconds;
  bool reaches_market;
  bool component_too;  // the same address fails in ComponentFetch as well
};

constexpr FailureCase kFailureCases[] = {
    {"closed loopback port", "{CLOSED}/echo", "", 2, false, true},
    {"unknown host", "http://no-such-host.invalid/", "", 2, false, true},
    {"address without a host", "http:///echo", "", 2, false, false},
    {"empty address", "", "", 2, false, true},
    {"https is not supported", "https://127.0.0.1/echo", "", 2, false, false},
    {"port out of range", "http://127.0.0.1:70000/echo", "", 2, false, true},
    {"line break in the address", "{BASE}/echo\r\nX-Injected: 1", "", 2, false, true},
    {"unsupported method sends nothing", "{BASE}/echo", "PUT", 2, false, false},
    {"stall past the deadline", "{BASE}/stall", "", 1, true, true},
};

class FetchFailureTest : public MarketTest {
 protected:
  std::string Expand(std::string_view address) {
    std::string text = common::ReplaceAll(address, "{BASE}", market_.BaseUrl());
    if (text.find("{CLOSED}") != std::string::npos) {
      market::Server closed;
      EXPECT_TRUE(closed.Start());
      const std::string url = closed.BaseUrl();
      closed.Stop();
      text = common::ReplaceAll(text, "{CLOSED}", url);
    }
    return text;
  }
};

TEST_F(FetchFailureTest, FailuresGiveEmptyBytesAndLeaveOutArgumentsAlone) {
  for (const auto& c : kFailureCases) {
    SCOPED_TRACE(c.name);
    market_.ClearRecorded();
    const std::string address = Expand(c.address);
    std::string cookies = "untouched";
    std::string headers = "untouched";
    const auto start = Clock::now();
    const std::string body = FetchPage(address, {.method = c.method,
                                                 .returned_cookies = &cookies,
                                                 .timeout_seconds = c.timeout_seconds,
                                                 .returned_headers = &headers});
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(c.timeout_seconds) + kSlack);
    EXPECT_EQ(body, "");
    EXPECT_EQ(cookies, "untouched");
    EXPECT_EQ(headers, "untouched");
    EXPECT_EQ(market_.Recorded().size(), c.reaches_market ? 1u : 0u);
  }
}

TEST_F(FetchFailureTest, ComponentFetchFailuresGiveEmptyBytes) {
  for (const auto& c : kFailureCases) {
    if (!c.component_too) {
      continue;
    }
    SCOPED_TRACE(c.name);
    std::string cookies = "untouched";
    const auto start = Clock::now();
    const std::string body = ComponentFetch(
        Expand(c.address), {.returned_cookies = &cookies, .timeout_seconds = c.timeout_seconds});
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(c.timeout_seconds) + kSlack);
    EXPECT_EQ(body, "");
    EXPECT_EQ(cookies, "untouched");
  }
}

TEST_F(FetchFailureTest, AResetInTheMiddleOfTheBodyGivesWhatCameBefore) {
  std::string headers;
  const std::string body = FetchPage(Url(market::kResetPath), {.returned_headers = &headers});
  EXPECT_EQ(body, std::string(market::kResetSentBytes, 'r'));
  EXPECT_NE(headers.find("Content-Length: " + std::to_string(market::kResetDeclaredBytes)),
            std::string::npos);

  // The component's receive fails as a whole.
  EXPECT_EQ(ComponentFetch(Url(market::kResetPath)), "");
}

TEST_F(FetchFailureTest, ALargeBodyComesBackWhole) {
  const std::string body = FetchPage(Url(market::kLargeBodyPath));
  ASSERT_EQ(body.size(), market::kLargeBodyBytes);
  const std::string pattern = "0123456789abcdefghijklmnopqrstuvwxyz\n";
  EXPECT_EQ(body.compare(0, pattern.size(), pattern), 0);
  const std::size_t last = market::kLargeBodyBytes - 1;
  EXPECT_EQ(body[last], pattern[last % pattern.size()]);
}

TEST_F(FetchFailureTest, AStopAbortsAStalledCallAtOnce) {
  std::promise<void> arrived;
  market_.Route("/hold", [&arrived](const market::Request&) {
    arrived.set_value();
    market::Response response;
    response.stall = true;
    return response;
  });
  struct Engine {
    const char* name;
    std::function<std::string(const std::string&, std::stop_token)> fetch;
  };
  const Engine engines[] = {
      {"FetchPage", [](const std::string& url,
                       std::stop_token stop) { return FetchPage(url, {.stop = std::move(stop)}); }},
      {"ComponentFetch",
       [](const std::string& url, std::stop_token stop) {
         return ComponentFetch(url, {.stop = std::move(stop)});
       }},
  };
  for (const auto& engine : engines) {
    SCOPED_TRACE(engine.name);
    arrived = {};
    std::stop_source stop;
    std::thread stopper([&] {
      arrived.get_future().wait();
      stop.request_stop();
    });
    const auto start = Clock::now();
    const std::string body = engine.fetch(Url("/hold"), stop.get_token());
    stopper.join();
    // Both engines would otherwise wait 90 and 15 seconds.
    EXPECT_LT(Clock::now() - start, kSlack);
    EXPECT_EQ(body, "");
  }
}

}  // namespace
}  // namespace net
