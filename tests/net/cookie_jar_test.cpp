// The shared persistent cookie jar: across calls, across a restart, and when a
// call leaves it out.
#include "net/cookie_jar.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "market/fault_routes.h"
#include "market/pages.h"
#include "market_fixture.h"
#include "net/component_fetch.h"
#include "net/fetch_page.h"
#include "temp_folder.h"

namespace net {
namespace {

using Cookies = std::vector<std::string>;
using namespace std::string_literals;

// The cookies the market's set-cookies route leaves in the jar, in the order a later plain call
// sends them; "d=" shows that a cookie with an empty value is kept and sent.
const Cookies kMarketCookies = {"a=1", "b=2", "c=3", "d="};

// Runs each test against the market server from MarketTest, with one extra route, and points the
// shared jar at no file once the test ends.
class CookieJarTest : public MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    // Answers with a single Set-Cookie for z=26, so a test can see whether a call stored a cookie
    // it received or left it out.
    market_.Route("/set-z", [](const market::Request&) {
      market::Response response = market::Response::Ok("z", "text/plain");
      response.headers.emplace_back("Set-Cookie", "z=26; path=/");
      return response;
    });
  }
  // Configuring an empty path leaves the jar empty in memory and without a file; the restart test
  // shows this at its first reload, so the next test starts from nothing.
  void TearDown() override { ConfigureCookieJar({}); }

  // The cookies a plain call sends now.
  Cookies JarCookies() {
    // Clears earlier requests so that OnlyRequest sees just the echo call made here.
    market_.ClearRecorded();
    FetchPage(Url(market::kEchoPath));
    return SentCookies(OnlyRequest());
  }

  // The test itself never creates the options folder, so the jar must create it when it first
  // writes the file.
  std::filesystem::path JarFile() const { return folder_.Path() / "options" / "cookies.txt"; }

  app::TempFolder folder_;
};

// Reads the file in binary mode, so the tab and newline bytes checked below are compared exactly
// as written.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts from the empty jar that the fixture's TearDown leaves behind, so the echo call sends no
// cookies; after one call to the set-cookies route, a plain call sends all four received cookies.
TEST_F(CookieJarTest, ALaterCallSendsWhatAnEarlierCallReceived) {
  EXPECT_EQ(JarCookies(), Cookies{});
  FetchPage(Url(market::kSetCookiesPath));
  EXPECT_EQ(JarCookies(), kMarketCookies);
}

// Checks the file's mode, its line format and the folder around it, then reloads the jar from the
// file alone.
TEST_F(CookieJarTest, SurvivesARestartThroughItsFile) {
  ConfigureCookieJar(JarFile());
  // The fetch alone must write the file; there is no explicit save before the stat below.
  FetchPage(Url(market::kSetCookiesPath));

  struct stat info {};
  ASSERT_EQ(::stat(JarFile().c_str(), &info), 0);
  // Only the owner's read and write bits may be set, with nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Lines are tab-separated with name and value as the last two fields, so cookie a=1 ends a line
  // with tab, a, tab, 1, newline.
  EXPECT_NE(ReadFile(JarFile()).find("\ta\t1\n"), std::string::npos);
  // Nothing but the jar itself is left in its folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(JarFile().parent_path()),
                          std::filesystem::directory_iterator()),
            1);

  // Detaching the file empties the jar, so whatever the next plain call sends after the reload can
  // only come from the file.
  ConfigureCookieJar({});
  EXPECT_EQ(JarCookies(), Cookies{});
  ConfigureCookieJar(JarFile());  // what the next start of the program does
  EXPECT_EQ(JarCookies(), kMarketCookies);
}

// Explicit cookies are sent on their own, and cookies received during such a call are not stored.
TEST_F(CookieJarTest, ExplicitCookiesLeaveTheJarOutBothWays) {
  FetchPage(Url(market::kSetCookiesPath));

  market_.ClearRecorded();
  // The jar holds a, b, c and d at this point, yet the Cookie line is exactly the explicit text.
  FetchPage(Url(market::kEchoPath), {.cookies = "x=9"});
  EXPECT_EQ(OnlyRequest().Header("Cookie"), "x=9");

  FetchPage(Url("/set-z"), {.cookies = "x=9"});
  // z=26 from /set-z is missing, so the explicit-cookie call did not store what it received.
  EXPECT_EQ(JarCookies(), kMarketCookies);
}

TEST_F(CookieJarTest, SystemCookieStoreKeepsTheJarBesideExplicitCookies) {
  FetchPage(Url(market::kSetCookiesPath));

  market_.ClearRecorded();
  // With the system store on, one call both sends the jar's cookies together with the explicit
  // ones and stores what it receives.
  FetchPage(Url("/set-z"), {.cookies = "x=9", .use_system_cookie_store = true});
  // The jar's cookies come first on the line, then the explicit x=9.
  Cookies sent = kMarketCookies;
  sent.push_back("x=9");
  EXPECT_EQ(SentCookies(OnlyRequest()), sent);

  Cookies stored = kMarketCookies;
  stored.push_back("z=26");
  EXPECT_EQ(JarCookies(), stored);
}

// Cookies stored directly are sent only to their domain, written to the file at once, and refused
// when malformed.
TEST_F(CookieJarTest, StoredCookiesAreSentAndWritten) {
  ConfigureCookieJar(JarFile());
  EXPECT_TRUE(StoreCookie({.domain = "127.0.0.1", .name = "login", .value = "yes"}));
  EXPECT_TRUE(StoreCookie({.domain = ".elsewhere.example", .name = "other", .value = "1"}));
  EXPECT_EQ(JarCookies(), Cookies{"login=yes"});
  EXPECT_NE(ReadFile(JarFile()).find("\tlogin\tyes\n"), std::string::npos);

  // Each of these is refused in turn: an empty domain, an empty name, a tab in the value, a
  // newline in the path, control bytes in the name or value, a public-suffix domain, and a value
  // of 4096 bytes.
  const Cookie refused[] = {
      {.domain = "", .name = "n", .value = "v"},
      {.domain = "127.0.0.1", .name = "", .value = "v"},
      {.domain = "127.0.0.1", .name = "n", .value = "v\tw"},
      {.domain = "127.0.0.1", .path = "/\n", .name = "n", .value = "v"},
      {.domain = "127.0.0.1", .name = "n\x01", .value = "v"},
      {.domain = "127.0.0.1", .name = "n", .value = "v\x7f"},
      {.domain = ".com.cn", .name = "n", .value = "v"},
      {.domain = "127.0.0.1", .name = "n", .value = std::string(4096, 'v')},
  };
  for (const auto& cookie : refused) {
    // The failure message names the cookie whose store was not refused.
    EXPECT_FALSE(StoreCookie(cookie)) << cookie.name << "=" << cookie.value;
  }
}

// The component engine neither sends the jar's cookies nor stores any it receives.
TEST_F(CookieJarTest, ComponentFetchNeitherSendsNorStoresJarCookies) {
  FetchPage(Url(market::kSetCookiesPath));

  market_.ClearRecorded();
  ComponentFetch(Url(market::kEchoPath));
  // There must be no Cookie header at all, not merely an empty one.
  EXPECT_FALSE(OnlyRequest().Header("Cookie"));

  ComponentFetch(Url("/set-z"));
  EXPECT_EQ(JarCookies(), kMarketCookies);
}

// Twenty answers of 5000 cookies each, 100,000 in all, arrive from one host, and only the last 50
// of the last answer remain in memory and in the file.
TEST_F(CookieJarTest, AFloodingHostKeepsItsLastFiftyCookiesAndStillAnswers) {
  constexpr int kAnswers = 20;
  constexpr int kCookiesPerAnswer = 5000;
  // The counter is shared, so the route's copy of the lambda keeps it alive; the atomic increment
  // lets each answer be numbered safely even though the route may run on the server's thread.
  auto answers = std::make_shared<std::atomic<int>>(0);
  market_.Route("/flood", [answers](const market::Request&) {
    // The post-increment numbers the first answer 0, so the last of the 20 answers is 19.
    const int answer = (*answers)++;
    market::Response response = market::Response::Ok("flood", "text/plain");
    for (int i = 0; i < kCookiesPerAnswer; ++i) {
      response.headers.emplace_back(
          "Set-Cookie", "f" + std::to_string(answer) + "_" + std::to_string(i) + "=v; Path=/");
    }
    return response;
  });
  ConfigureCookieJar(JarFile());
  for (int i = 0; i < kAnswers; ++i) {
    // Every flooding answer must still come back with its body.
    ASSERT_EQ(FetchPage(Url("/flood")), "flood") << "answer " << i;
  }

  Cookies last;
  // Runs from 4950 to 4999, which gives the names f19_4950 to f19_4999.
  for (int i = kCookiesPerAnswer - 50; i < kCookiesPerAnswer; ++i) {
    last.push_back("f" + std::to_string(kAnswers - 1) + "_" + std::to_string(i) + "=v");
  }
  // Sorted so the comparison below does not depend on send order; these names share one length, so
  // sorting leaves their order unchanged.
  std::sort(last.begin(), last.end());
  market_.ClearRecorded();
  EXPECT_FALSE(FetchPage(Url(market::kEchoPath)).empty());
  EXPECT_EQ(SentCookies(OnlyRequest()), last);

  // The reload shows the file was trimmed to the same 50 cookies that memory holds.
  ConfigureCookieJar({});
  ConfigureCookieJar(JarFile());
  EXPECT_EQ(JarCookies(), last);
}

// The jar's rules without a server: each test starts and ends with an empty jar.
class CookieRulesTest : public ::testing::Test {
 protected:
  // Empties the jar and detaches any file, so each rule test starts with nothing left by the
  // server tests.
  void SetUp() override { ConfigureCookieJar({}); }
  void TearDown() override { ConfigureCookieJar({}); }
};

// An expiry in seconds since the epoch, far enough ahead to count as unexpired; this same number
// appears in the file line expected by the login-window test.
constexpr std::int64_t kFarFuture = 4102444800;  // 2100-01-01

TEST_F(CookieRulesTest, StoredCookiesGoWhereTheirDomainPathAndSecureFlagSay) {
  // "host" is host-only, while the leading dot lets "domain" match example and every name under
  // it. The mixed-case domain shows that matching ignores case, and "gone" has an expiry long
  // past, so it is never sent.
  const Cookie stored[] = {
      {.domain = "shop.example", .name = "host", .value = "1"},
      {.domain = ".example", .name = "domain", .value = "2"},
      {.domain = "shop.example", .path = "/list", .name = "list", .value = "3"},
      {.domain = "Shop.Example", .name = "secure", .value = "4", .secure = true},
      {.domain = "shop.example", .name = "script-free", .value = "5", .http_only = true},
      {.domain = "shop.example", .name = "gone", .value = "6", .expires = 1000},
      {.domain = "other.example", .name = "other", .value = "7", .expires = kFarFuture},
  };
  for (const Cookie& cookie : stored) {
    EXPECT_TRUE(StoreCookie(cookie)) << cookie.name;
  }
  struct Case {
    const char* address;
    const char* cookies;
  };
  // Cookies with longer paths come first, so list=3 leads on /list. /listing does not match /list
  // because paths match whole segments only. HttpOnly does not stop these cookies from being sent,
  // Secure sends only over https, and ftp gets nothing.
  const Case cases[] = {
      {"http://shop.example/", "host=1; domain=2; script-free=5"},
      {"https://shop.example/", "host=1; domain=2; secure=4; script-free=5"},
      {"http://SHOP.example:8080/?q=1", "host=1; domain=2; script-free=5"},
      {"http://www.shop.example/", "domain=2"},  // a host-only cookie stays with its host
      {"http://example/", "domain=2"},
      {"http://badexample/", ""},
      {"http://other.example/", "domain=2; other=7"},
      {"http://shop.example/list", "list=3; host=1; domain=2; script-free=5"},
      {"https://shop.example/list/a?x=1", "list=3; host=1; domain=2; secure=4; script-free=5"},
      {"http://shop.example/listing", "host=1; domain=2; script-free=5"},
      {"ftp://shop.example/", ""},
  };
  for (const Case& c : cases) {
    // JarCookiesFor gives the Cookie line that the jar would send to the address.
    EXPECT_EQ(JarCookiesFor(c.address), c.cookies) << c.address;
  }
}

// Each Set-Cookie line comes from one address; the test then checks what another address receives.
TEST_F(CookieRulesTest, SetCookieLinesAreKeptOrRefusedAsRfc6265Says) {
  struct Case {
    const char* name;
    const char* set_cookie;
    const char* from;
    const char* to;
    const char* cookies;  // what `to` gets afterwards
  };
  const Case cases[] = {
      {"default path: the request's folder", "a=1", "http://shop.example/list/page",
       "http://shop.example/list/x", "a=1"},
      {"default path leaves other folders out", "a=1", "http://shop.example/list/page",
       "http://shop.example/other", ""},
      {"path attribute", "a=1; Path=/x", "http://shop.example/", "http://shop.example/x/y", "a=1"},
      {"path matches whole segments", "a=1; Path=/x", "http://shop.example/",
       "http://shop.example/xy", ""},
      {"no domain: this host alone", "a=1", "http://shop.example/", "http://www.shop.example/", ""},
      {"domain: its subdomains too", "a=1; Domain=shop.example", "http://shop.example/",
       "http://www.shop.example/", "a=1"},
      {"a leading dot and any case", "a=1; domain=.Shop.Example", "http://www.shop.example/",
       "http://img.shop.example/", "a=1"},
      {"the domain is not its parent", "a=1; Domain=shop.example", "http://shop.example/",
       "http://example/", ""},
      {"a domain the host is not in", "a=1; Domain=elsewhere.example", "http://shop.example/",
       "http://shop.example/", ""},
      {"a whole top-level domain", "a=1; Domain=com", "http://shop.com/", "http://shop.com/", ""},
      {"no suffix match for an address", "a=1; Domain=0.0.1", "http://127.0.0.1/",
       "http://127.0.0.1/", ""},
      {"secure over https", "a=1; Secure", "https://shop.example/", "https://shop.example/", "a=1"},
      {"secure stays off http", "a=1; Secure", "https://shop.example/", "http://shop.example/", ""},
      {"secure from http is refused", "a=1; Secure", "http://shop.example/",
       "https://shop.example/", ""},
      {"HttpOnly is kept", "a=1; HttpOnly", "http://shop.example/", "http://shop.example/", "a=1"},
      {"empty value", "a=", "http://shop.example/", "http://shop.example/", "a="},
      {"blanks around name and value", " a = 1 ;path=/", "http://shop.example/",
       "http://shop.example/", "a=1"},
      {"Max-Age=0 expires at once", "a=1; Max-Age=0", "http://shop.example/",
       "http://shop.example/", ""},
      {"a past Expires", "a=1; Expires=Thu, 01 Jan 1970 00:00:01 GMT", "http://shop.example/",
       "http://shop.example/", ""},
      {"a future Expires", "a=1; Expires=Fri, 01 Jan 2100 00:00:00 GMT", "http://shop.example/",
       "http://shop.example/", "a=1"},
      {"Max-Age wins over Expires", "a=1; Expires=Fri, 01 Jan 2100 00:00:00 GMT; Max-Age=-1",
       "http://shop.example/", "http://shop.example/", ""},
      {"no \"=\"", "a", "http://shop.example/", "http://shop.example/", ""},
      {"no name", "=1", "http://shop.example/", "http://shop.example/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the jar before each case keeps one case's cookie from showing up in the next.
    ConfigureCookieJar({});
    // Passes a whole response head, with status line and closing blank line, together with the
    // address it came from.
    TakeSetCookies(std::string("HTTP/1.1 200 OK\r\nSet-Cookie: ") + c.set_cookie + "\r\n\r\n",
                   c.from);
    EXPECT_EQ(JarCookiesFor(c.to), c.cookies);
  }
}

// A later cookie with the same name, domain and path replaces the earlier one, but a cookie from
// http cannot replace a secure one.
TEST_F(CookieRulesTest, LaterCookiesReplaceEarlierOnesButHttpCannotReplaceASecureOne) {
  const std::string https = "https://shop.example/";
  const std::string http = "http://shop.example/";
  // Passes a bare header line with no status line, which TakeSetCookies accepts as well.
  const auto take = [](const std::string& set_cookie, const std::string& from) {
    TakeSetCookies("Set-Cookie: " + set_cookie + "\r\n", from);
  };
  take("a=1; Secure", https);
  // Over http from "/", a=2 gets the default path "/", the same name, domain and path as the
  // secure a=1, so it is refused. a=3 with Path=/ is refused in the same way.
  take("a=2", http);
  take("a=3; Path=/", http);
  EXPECT_EQ(JarCookiesFor(https), "a=1");
  EXPECT_EQ(JarCookiesFor(http), "");

  take("a=4; Secure", https);
  take("b=5", http);
  // a=4 replaced a=1 in place, so it still comes before the later b=5.
  EXPECT_EQ(JarCookiesFor(https), "a=4; b=5");
  // Setting Max-Age=0 over https, with Secure, deletes the secure cookie; b=5 is left.
  take("a=; Max-Age=0; Secure", https);
  EXPECT_EQ(JarCookiesFor(https), "b=5");
}

TEST_F(CookieRulesTest, TheLoginWindowsSecureHttpOnlyCookieSurvivesARestart) {
  app::TempFolder folder;
  const auto file = folder.Path() / "cookies.txt";
  ConfigureCookieJar(file);
  ASSERT_TRUE(StoreCookie({.domain = ".example",
                           .path = "/",
                           .name = "login",
                           .value = "yes",
                           .expires = kFarFuture,
                           .secure = true,
                           .http_only = true}));
  // Uses the Netscape layout: HttpOnly is marked by a prefix on the domain, followed by the
  // subdomain flag, the path, the secure flag, the expiry, the name and the value.
  EXPECT_EQ(ReadFile(file),
            "# Netscape HTTP Cookie File\n"
            "#HttpOnly_.example\tTRUE\t/\tTRUE\t4102444800\tlogin\tyes\n");

  // Detaching and then reattaching the file shows that the secure, HttpOnly cookie comes back from
  // disk, and still only over https.
  ConfigureCookieJar({});
  EXPECT_EQ(JarCookiesFor("https://www.example/"), "");
  ConfigureCookieJar(file);
  EXPECT_EQ(JarCookiesFor("https://www.example/"), "login=yes");
  EXPECT_EQ(JarCookiesFor("http://www.example/"), "");

  // An expiry that has passed takes the cookie out.
  ASSERT_TRUE(StoreCookie({.domain = ".example", .name = "login", .value = "", .expires = 1}));
  // The past expiry replaced the stored login cookie and removed it, so none is left.
  EXPECT_EQ(JarCookiesFor("https://www.example/"), "");
}

// The Cookie line's cookies, in the order they are sent.
Cookies Split(const std::string& line) {
  Cookies cookies;
  for (std::size_t start = 0; start < line.size();) {
    // If no separator is left, find gives npos, and min clamps it to the end of the line. "a=1;
    // b=2" splits into "a=1" and "b=2", with start skipping the two-byte "; ". An empty line gives
    // no cookies.
    const std::size_t end = std::min(line.find("; ", start), line.size());
    cookies.push_back(line.substr(start, end - start));
    start = end + 2;
  }
  return cookies;
}

// Refuses control bytes, public-suffix domains and lines that are too long, and keeps tabs in
// values, bytes above ASCII, addresses and localhost.
TEST_F(CookieRulesTest, RefusesControlCharactersPublicSuffixesAndOversizeCookies) {
  struct Case {
    const char* name;
    std::string set_cookie;
    const char* from;
    const char* to;
    std::string cookies;  // what `to` gets afterwards
  };
  // "a\x01" "b=1" is split in two so the hex escape does not take the b in as well. The NUL case
  // needs the s suffix to keep \000 and the 2 that follows it. In each length pair the refused
  // line is one byte longer than the kept one: 4097 against 4098 bytes, both with and without ";
  // Path=/".
  const Case cases[] = {
      {"a control character in the name",
       "a\x01"
       "b=1",
       "http://shop.example/", "http://shop.example/", ""},
      {"a NUL in the value", "a=1\0002"s, "http://shop.example/", "http://shop.example/", ""},
      {"an escape in the value", "a=1\x1b", "http://shop.example/", "http://shop.example/", ""},
      {"DEL in the value", "a=1\x7f", "http://shop.example/", "http://shop.example/", ""},
      {"a control character in an attribute", "a=1; Path=/\x0b", "http://shop.example/",
       "http://shop.example/", ""},
      {"a tab inside the value is kept", "a=1\t2", "http://shop.example/", "http://shop.example/",
       "a=1\t2"},
      {"a tab inside the name", "a\tb=1", "http://shop.example/", "http://shop.example/", ""},
      {"bytes past ASCII are kept", "a=\xd6\xd0", "http://shop.example/", "http://shop.example/",
       "a=\xd6\xd0"},
      {"Domain com.cn", "a=1; Domain=com.cn", "http://shop.com.cn/", "http://shop.com.cn/", ""},
      {"Domain .co.uk", "a=1; Domain=.co.uk", "http://www.shop.co.uk/", "http://www.shop.co.uk/",
       ""},
      {"Domain github.io from elsewhere", "a=1; Domain=github.io", "http://me.github.io/",
       "http://me.github.io/", ""},
      {"a public suffix that is the host itself names the host alone", "a=1; Domain=github.io",
       "http://github.io/", "http://github.io/", "a=1"},
      {"... and not its subdomains", "a=1; Domain=github.io", "http://github.io/",
       "http://me.github.io/", ""},
      {"a site's own domain", "a=1; Domain=taobao.com", "http://item.taobao.com/",
       "http://shop.taobao.com/", "a=1"},
      {"an address without Domain", "a=1", "http://127.0.0.1:8080/", "http://127.0.0.1:8080/",
       "a=1"},
      {"an address as its own Domain", "a=1; Domain=127.0.0.1", "http://127.0.0.1/",
       "http://127.0.0.1/", "a=1"},
      {"localhost", "a=1; Domain=localhost", "http://localhost/", "http://localhost/", "a=1"},
      {"name and value of 4096 bytes", "a=" + std::string(4095, 'v'), "http://shop.example/",
       "http://shop.example/", "a=" + std::string(4095, 'v')},
      {"name and value past 4096 bytes", "a=" + std::string(4096, 'v'), "http://shop.example/",
       "http://shop.example/", ""},
      {"attributes count too", "a=" + std::string(4087, 'v') + "; Path=/", "http://shop.example/",
       "http://shop.example/", "a=" + std::string(4087, 'v')},
      {"attributes past 4096 bytes", "a=" + std::string(4088, 'v') + "; Path=/",
       "http://shop.example/", "http://shop.example/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigureCookieJar({});
    // Each case starts from an empty jar and hands over a complete response head.
    TakeSetCookies("HTTP/1.1 200 OK\r\nSet-Cookie: " + c.set_cookie + "\r\n\r\n", c.from);
    EXPECT_EQ(JarCookiesFor(c.to), c.cookies);
  }
}

// "Set-Cookie: <prefix>0=1 ... <prefix>N-1=1" from `address`, in one answer.
void SetNumbered(const std::string& address, const std::string& prefix, int first, int count,
                 const std::string& attributes = "") {
  std::string block = "HTTP/1.1 200 OK\r\n";
  // The names run from prefix plus first up to prefix plus first+count-1, and the same attributes,
  // such as "; Path=/a", are added to every line.
  for (int i = first; i < first + count; ++i) {
    block += "Set-Cookie: " + prefix + std::to_string(i) + "=1" + attributes + "\r\n";
  }
  TakeSetCookies(block, address);
}

// Fifty shop cookies are set: a0 to a24 on /a and b0 to b24 on /b. Sending to /a/ marks the a
// cookies as used, and setting b0 again marks it too. That leaves b1 as the least recently used,
// then b2.
TEST_F(CookieRulesTest, KeepsFiftyCookiesADomainDroppingTheLeastRecentlySetOrSent) {
  const std::string shop = "http://shop.example/";
  SetNumbered("http://other.example/", "o", 0, 1);
  SetNumbered(shop, "a", 0, 25, "; Path=/a");
  SetNumbered(shop, "b", 0, 25, "; Path=/b");
  ASSERT_EQ(Split(JarCookiesFor(shop + "a/")).size(), 25u);  // sent: a0..a24 used last
  SetNumbered(shop, "b", 0, 1, "; Path=/b");                 // set again: b0 used last

  SetNumbered(shop, "n", 0, 2);  // pushes out b1, then b2
  const Cookies b = Split(JarCookiesFor(shop + "b/"));
  // b0 plus b3 to b24 makes 23 cookies on /b, and n0 and n1 on the default path "/" add 2.
  EXPECT_EQ(b.size(), 23u + 2u);
  // b0 still comes first, so being set again did not move it behind b3.
  EXPECT_EQ(b.at(0), "b0=1");
  EXPECT_EQ(b.at(1), "b3=1");
  EXPECT_EQ(Split(JarCookiesFor(shop + "a/")).size(), 25u + 2u);
  EXPECT_EQ(JarCookiesFor(shop), "n0=1; n1=1");
  // Each domain counts for itself: a subdomain's cookies do not push out its parent's.
  SetNumbered("http://www.shop.example/", "w", 0, 50);
  EXPECT_EQ(Split(JarCookiesFor("http://www.shop.example/")).size(), 50u);
  EXPECT_EQ(Split(JarCookiesFor(shop + "a/")).size(), 25u + 2u);
  EXPECT_EQ(JarCookiesFor("http://other.example/"), "o0=1");
}

// Sixty hosts with 50 cookies each fill the jar's 3000. Reading h0 marks it used, which leaves h1
// as the oldest.
TEST_F(CookieRulesTest, KeepsThreeThousandCookiesDroppingTheLeastRecentlyUsed) {
  const auto host = [](int i) { return "http://h" + std::to_string(i) + ".example/"; };
  for (int i = 0; i < 60; ++i) SetNumbered(host(i), "c", 0, 50);
  ASSERT_EQ(Split(JarCookiesFor(host(0))).size(), 50u);  // h0 used last; h1 is now the oldest

  // Of the 51 cookies, c0 is dropped by the domain's limit of 50. The remaining 50 push out all of
  // h1's cookies to stay within 3000.
  SetNumbered(host(60), "c", 0, 51);  // the domain's limit takes one, the jar's 50
  EXPECT_EQ(Split(JarCookiesFor(host(0))).size(), 50u);
  EXPECT_EQ(Split(JarCookiesFor(host(1))), Cookies{});
  EXPECT_EQ(Split(JarCookiesFor(host(2))).size(), 50u);
  const Cookies newest = Split(JarCookiesFor(host(60)));
  EXPECT_EQ(newest.size(), 50u);
  // c0 went first, so the newest host's cookies start at c1.
  EXPECT_EQ(newest.front(), "c1=1");
}

// Loading a file far over the limits keeps the most recent cookies within them and refuses bad
// lines.
TEST_F(CookieRulesTest, AnOldJarFileOfAnySizeLoadsWithinTheLimits) {
  app::TempFolder folder;
  const auto file = folder.Path() / "cookies.txt";
  std::string text = "# Netscape HTTP Cookie File\n";
  const auto line = [&](const std::string& domain, const std::string& name,
                        const std::string& value) {
    text += domain + "\tFALSE\t/\tFALSE\t0\t" + name + "\t" + value + "\n";
  };
  // Oldest first: 100,000 cookies on 2,000 hosts, then 200 on one host.
  for (int i = 0; i < 100000; ++i) {
    // Every 50 lines start a new host, from h0 to h1999; all have expiry 0 and no subdomain flag.
    line("h" + std::to_string(i / 50) + ".example", "c" + std::to_string(i % 50), "1");
  }
  for (int i = 0; i < 200; ++i) line("flood.example", "f" + std::to_string(i), "1");
  line(".com.cn", "suffix", "1");
  line("bad.example", "control", "1\x01");
  line("big.example", "big", std::string(4096, 'v'));
  // The three bad lines come last, so refusing them leaves the count kept from the earlier lines
  // unchanged.
  app::WriteFileBytes(file, text);

  ConfigureCookieJar(file);
  const Cookies flood = Split(JarCookiesFor("http://flood.example/"));
  ASSERT_EQ(flood.size(), 50u);
  // Only the last 50 of flood.example's 200 survive, so the list starts at f150.
  EXPECT_EQ(flood.front(), "f150=1");
  EXPECT_EQ(Split(JarCookiesFor("http://h1941.example/")).size(), 50u);  // the last 2,950
  EXPECT_EQ(JarCookiesFor("http://h1940.example/"), "");
  EXPECT_EQ(JarCookiesFor("http://shop.com.cn/"), "");
  EXPECT_EQ(JarCookiesFor("http://bad.example/"), "");
  EXPECT_EQ(JarCookiesFor("http://big.example/"), "");

  // The saved file has a header line plus 3000 cookie lines, which makes 3001 newlines.
  ASSERT_TRUE(SaveCookieJar());
  const std::string saved = ReadFile(file);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 3001);
}

}  // namespace
}  // namespace net
