// ComponentFetch: its own header set, cookie appending and proxy credentials.
#include "net/component_fetch.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "market/fault_routes.h"
#include "market/pages.h"
#include "market_fixture.h"

namespace net {
namespace {

constexpr const char* kAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
    "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
    "application/msword, */*";
constexpr const char* kLanguage = "Accept-Language: zh-cn";
constexpr const char* kFormType = "Content-Type: application/x-www-form-urlencoded";
constexpr const char* kUserAgent = "User-Agent: itempack/" ITEMPACK_VERSION;

struct WireCase {
  const char* name;
  std::function<ComponentFetchOptions()> options;
  // {HOST} is the Host line, {ADDRESS} the address.
  std::vector<std::string> lines;
};

const WireCase kWireCases[] = {
    {"address alone",
     [] { return ComponentFetchOptions{}; },
     {"GET /echo HTTP/1.1", "{HOST}", kUserAgent, "Referrer: {ADDRESS}", kAccept, kLanguage,
      kFormType}},
    {"method passed as written",
     [] { return ComponentFetchOptions{.method = "get"}; },
     {"get /echo HTTP/1.1", "{HOST}", kUserAgent, "Referrer: {ADDRESS}", kAccept, kLanguage,
      kFormType}},
    {"POST with body, cookies and referrer",
     [] {
       return ComponentFetchOptions{.method = "POST",
                                    .body = "q=1",
                                    .cookies = "c=1; d=2",
                                    .referrer = "http://shop.example/list"};
     },
     {"POST /echo HTTP/1.1", "{HOST}", kUserAgent, "Referrer: http://shop.example/list", kAccept,
      kLanguage, kFormType, "Cookie: c=1; d=2", "Content-Length: 3"}},
};

using ComponentFetchTest = MarketTest;

TEST_F(ComponentFetchTest, SendsItsOwnHeaderSetInOrder) {
  for (const auto& c : kWireCases) {
    SCOPED_TRACE(c.name);
    market_.ClearRecorded();
    const std::string address = Url(market::kEchoPath);
    const ComponentFetchOptions options = c.options();
    const std::string body = ComponentFetch(address, options);

    const market::Request request = OnlyRequest();
    std::vector<std::string> expected;
    for (const auto& line : c.lines) {
      expected.push_back(
          common::ReplaceAll(common::ReplaceAll(line, "{HOST}", HostLine()), "{ADDRESS}", address));
    }
    EXPECT_EQ(HeadLines(request), expected);
    EXPECT_EQ(request.body, options.body);
    EXPECT_EQ(body, request.head + request.body);
  }
}

TEST_F(ComponentFetchTest, AppendsHarvestedCookiesToWhatTheCallerHolds) {
  struct Case {
    const char* name;
    const char* path;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"empty: the first cookie starts the text", market::kSetCookiesPath, "", "a=1; b=2"},
      {"appended after \"; \"", market::kSetCookiesPath, "old=0", "old=0; a=1; b=2"},
      {"cookies past 2048 bytes of headers", market::kBigHeadersPath, "old=0",
       "old=0; late1=one; late2=two"},
      {"no cookies: unchanged", market::kEchoPath, "old=0", "old=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string cookies = c.before;
    EXPECT_FALSE(ComponentFetch(Url(c.path), {.returned_cookies = &cookies}).empty());
    EXPECT_EQ(cookies, c.after);
  }
}

TEST_F(ComponentFetchTest, ReturnsTheBodyOfAnErrorPage) {
  EXPECT_NE(ComponentFetch(Url(market::kMissingPath)).find("Error 404"), std::string::npos);
}

TEST_F(ComponentFetchTest, ProxyGetsTheWholeAddressAndItsCredentials) {
  market_.ServeFixture("/image.jpg", "jpeg bytes", "image/jpeg");
  const std::string body = ComponentFetch("http://img.example.invalid/image.jpg",
                                          {.proxy = "127.0.0.1:" + std::to_string(market_.Port()),
                                           .proxy_user = "proxy-user",
                                           .proxy_password = "proxy-secret"});

  EXPECT_EQ(body, "jpeg bytes");
  const market::Request request = OnlyRequest();
  EXPECT_EQ(request.target, "http://img.example.invalid/image.jpg");
  EXPECT_EQ(request.Header("Proxy-Authorization"), "Basic cHJveHktdXNlcjpwcm94eS1zZWNyZXQ=");
}

TEST_F(ComponentFetchTest, AMethodThatIsNoTokenSendsNothing) {
  EXPECT_EQ(ComponentFetch(Url(market::kEchoPath), {.method = "GET /x HTTP/1.1\r\nX:"}), "");
  EXPECT_TRUE(market_.Recorded().empty());
}

}  // namespace
}  // namespace net
