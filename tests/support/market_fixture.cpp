#include "market_fixture.h"

#include <algorithm>

#include "market/fault_routes.h"
#include "market/pages.h"
#include "net/cookie_jar.h"

namespace net {

void MarketTest::SetUp() {
  ConfigureCookieJar({});
  market::AddPageRoutes(market_);
  market::AddFaultRoutes(market_);
  ASSERT_TRUE(market_.Start());
}

std::string MarketTest::Url(std::string_view path) const {
  return market_.BaseUrl() + std::string(path);
}

std::string MarketTest::HostLine() const {
  return "Host: 127.0.0.1:" + std::to_string(market_.Port());
}

market::Request MarketTest::OnlyRequest() const {
  const auto recorded = market_.Recorded();
  EXPECT_EQ(recorded.size(), 1u);
  return recorded.empty() ? market::Request{} : recorded.front();
}

std::vector<std::string> HeadLines(const market::Request& request) {
  std::vector<std::string> lines;
  std::string_view head = request.head;
  while (!head.empty()) {
    const auto end = head.find("\r\n");
    if (end == 0 || end == std::string_view::npos) {
      break;
    }
    lines.emplace_back(head.substr(0, end));
    head.remove_prefix(end + 2);
  }
  return lines;
}

std::vector<std::string> SentCookies(const market::Request& request) {
  std::vector<std::string> cookies;
  const std::string line = request.Header("Cookie").value_or("");
  std::string_view rest = line;
  while (!rest.empty()) {
    const auto end = rest.find("; ");
    cookies.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
  }
  std::sort(cookies.begin(), cookies.end());
  return cookies;
}

}  // namespace net
