// What FetchPage puts on the wire, checked line by line against the market's recording.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "market_fixture.h"
#include "net/fetch_page.h"

namespace net {
namespace {

constexpr const char* kUserAgent = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr const char* kAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
    "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
    "application/msword, */*";
constexpr const char* kLanguage = "Accept-Language: zh-cn";

struct WireCase {
  const char* name;
  // {BASE} is "http://127.0.0.1:PORT", {HOSTPORT} is "127.0.0.1:PORT".
  const char* address;
  std::function<FetchOptions()> options;
  // {HOST} is the Host line, {ADDRESS} the address as given.
  std::vector<std::string> lines;
};

const WireCase kWireCases[] = {
    {"address alone",
     "{BASE}/echo",
     [] { return FetchOptions{}; },
     {"GET /echo HTTP/1.1", "{HOST}", kUserAgent, kAccept, "Referer: {ADDRESS}", kLanguage}},
    {"get in lower case is a GET",
     "{BASE}/echo",
     [] { return FetchOptions{.method = "get"}; },
     {"GET /echo HTTP/1.1", "{HOST}", kUserAgent, kAccept, "Referer: {ADDRESS}", kLanguage}},
    {"POST with a body",
     "{BASE}/echo",
     [] { return FetchOptions{.method = "POST", .body = "a=1&b=%C9%CC"}; },
     {"POST /echo HTTP/1.1", "{HOST}", kUserAgent, kAccept, "Referer: {ADDRESS}", kLanguage,
      "Content-Type: application/x-www-form-urlencoded", "Content-Length: 12"}},
    {"POST keeps a lower-case content-type line",
     "{BASE}/echo",
     [] {
       return FetchOptions{
           .method = "post", .body = "x", .headers = "content-type: text/plain\r\n"};
     },
     {"POST /echo HTTP/1.1", "{HOST}", kUserAgent, "content-type: text/plain", kAccept,
      "Referer: {ADDRESS}", kLanguage, "Content-Length: 1"}},
    {"POST with an empty body has no body lines",
     "{BASE}/echo",
     [] { return FetchOptions{.method = "POST"}; },
     {"POST /echo HTTP/1.1", "{HOST}", kUserAgent, kAccept, "Referer: {ADDRESS}", kLanguage}},
    {"extra headers replace the defaults they name",
     "{BASE}/echo",
     [] {
       return FetchOptions{.headers =
                               "X-Trace: 7\r\naccept: text/html\r\nReferer: http://elsewhere/\r\n"};
     },
     {"GET /echo HTTP/1.1", "{HOST}", kUserAgent, "X-Trace: 7", "accept: text/html",
      "Referer: http://elsewhere/", kLanguage}},
    {"a bare line feed in extra headers ends the line",
     "{BASE}/echo",
     [] { return FetchOptions{.headers = "X-One: 1\nX-Two: 2\r\n"}; },
     {"GET /echo HTTP/1.1", "{HOST}", kUserAgent, "X-One: 1", "X-Two: 2", kAccept,
      "Referer: {ADDRESS}", kLanguage}},
    {"explicit cookies",
     "{BASE}/echo",
     [] { return FetchOptions{.cookies = "x=9; y=8"}; },
     {"GET /echo HTTP/1.1", "{HOST}", kUserAgent, "Cookie: x=9; y=8", kAccept, "Referer: {ADDRESS}",
      kLanguage}},
    {"blanks become %20, every other byte goes as written",
     "{BASE}/echo?q=a b|{}%41\xC9\xCC",
     [] { return FetchOptions{}; },
     {"GET /echo?q=a%20b|{}%41\xC9\xCC HTTP/1.1", "{HOST}", kUserAgent, kAccept,
      "Referer: {ADDRESS}", kLanguage}},
    {"dot segments are not resolved",
     "{BASE}/x/../echo",
     [] { return FetchOptions{}; },
     {"GET /x/../echo HTTP/1.1", "{HOST}", kUserAgent, kAccept, "Referer: {ADDRESS}", kLanguage}},
    {"address without http://",
     "{HOSTPORT}/echo",
     [] { return FetchOptions{}; },
     {"GET /echo HTTP/1.1", "{HOST}", kUserAgent, kAccept, "Referer: {ADDRESS}", kLanguage}},
    {"blank credentials are none",
     "{BASE}/echo",
     [] { return FetchOptions{.user_name = "  ", .password = " "}; },
     {"GET /echo HTTP/1.1", "{HOST}", kUserAgent, kAccept, "Referer: {ADDRESS}", kLanguage}},
    {"credentials go as basic authentication",
     "{BASE}/echo",
     [] { return FetchOptions{.user_name = "seller", .password = "secret"}; },
     {"GET /echo HTTP/1.1", "{HOST}", "Authorization: Basic c2VsbGVyOnNlY3JldA==", kUserAgent,
      kAccept, "Referer: {ADDRESS}", kLanguage}},
};

class FetchPageWireTest : public MarketTest {
 protected:
  std::string Expand(std::string text, const std::string& address) const {
    const std::string host_port = "127.0.0.1:" + std::to_string(market_.Port());
    text = common::ReplaceAll(text, "{BASE}", "http://" + host_port);
    text = common::ReplaceAll(text, "{HOSTPORT}", host_port);
    text = common::ReplaceAll(text, "{HOST}", HostLine());
    return common::ReplaceAll(text, "{ADDRESS}", address);
  }
};

TEST_F(FetchPageWireTest, SendsExactlyTheseLinesInThisOrder) {
  for (const auto& c : kWireCases) {
    SCOPED_TRACE(c.name);
    market_.ClearRecorded();
    const std::string address = Expand(c.address, "");
    const FetchOptions options = c.options();
    const std::string body = FetchPage(address, options);

    const market::Request request = OnlyRequest();
    std::vector<std::string> expected;
    for (const auto& line : c.lines) {
      expected.push_back(Expand(line, address));
    }
    EXPECT_EQ(HeadLines(request), expected);
    EXPECT_EQ(request.body, options.method.empty() ? "" : options.body);
    if (request.Path() == "/echo") {
      EXPECT_EQ(body, request.head + request.body);
    }
  }
}

TEST_F(FetchPageWireTest, PostRedirectedToGetDropsItsBodyLines) {
  market_.Route("/post-here",
                [](const market::Request&) { return market::Response::Redirect("/echo"); });
  const std::string body = FetchPage(Url("/post-here"), {.method = "POST", .body = "k=v"});

  const auto recorded = market_.Recorded();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].method, "POST");
  EXPECT_EQ(recorded[1].method, "GET");
  // A length left on the GET would make the server wait for a body that never comes.
  EXPECT_FALSE(recorded[1].Header("Content-Length"));
  EXPECT_EQ(recorded[1].body, "");
  EXPECT_EQ(body, recorded[1].head);
}

TEST_F(FetchPageWireTest, ThroughAProxyTheRequestLineHoldsTheWholeAddress) {
  market_.ServeFixture("/proxied", "via proxy", "text/plain");
  // The host cannot be resolved: the answer can only have come through the proxy.
  const std::string body = FetchPage("http://shop.example.invalid/proxied?id=1",
                                     {.proxy = " 127.0.0.1:" + std::to_string(market_.Port())});

  EXPECT_EQ(body, "via proxy");
  const market::Request request = OnlyRequest();
  EXPECT_EQ(HeadLines(request).front(), "GET http://shop.example.invalid/proxied?id=1 HTTP/1.1");
  EXPECT_EQ(request.Header("Host"), "shop.example.invalid");
}

}  // namespace
}  // namespace net
