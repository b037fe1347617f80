// The shared persistent cookie jar: across calls, across a restart, and when a
// call leaves it out.
#include "net/cookie_jar.h"

#include <filesystem>
#include <fstream>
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

const Cookies kMarketCookies = {"a=1", "b=2", "c=3", "d="};

class CookieJarTest : public MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    market_.Route("/set-z", [](const market::Request&) {
      market::Response response = market::Response::Ok("z", "text/plain");
      response.headers.emplace_back("Set-Cookie", "z=26; path=/");
      return response;
    });
  }
  void TearDown() override { ConfigureCookieJar({}); }

  // The cookies a plain call sends now.
  Cookies JarCookies() {
    market_.ClearRecorded();
    FetchPage(Url(market::kEchoPath));
    return SentCookies(OnlyRequest());
  }

  std::filesystem::path JarFile() const { return folder_.Path() / "options" / "cookies.txt"; }

  app::TempFolder folder_;
};

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(CookieJarTest, ALaterCallSendsWhatAnEarlierCallReceived) {
  EXPECT_EQ(JarCookies(), Cookies{});
  FetchPage(Url(market::kSetCookiesPath));
  EXPECT_EQ(JarCookies(), kMarketCookies);
}

TEST_F(CookieJarTest, SurvivesARestartThroughItsFile) {
  ConfigureCookieJar(JarFile());
  FetchPage(Url(market::kSetCookiesPath));

  struct stat info {};
  ASSERT_EQ(::stat(JarFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(ReadFile(JarFile()).find("\ta\t1\n"), std::string::npos);
  // Nothing but the jar itself is left in its folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(JarFile().parent_path()),
                          std::filesystem::directory_iterator()),
            1);

  ConfigureCookieJar({});
  EXPECT_EQ(JarCookies(), Cookies{});
  ConfigureCookieJar(JarFile());  // what the next start of the program does
  EXPECT_EQ(JarCookies(), kMarketCookies);
}

TEST_F(CookieJarTest, ExplicitCookiesLeaveTheJarOutBothWays) {
  FetchPage(Url(market::kSetCookiesPath));

  market_.ClearRecorded();
  FetchPage(Url(market::kEchoPath), {.cookies = "x=9"});
  EXPECT_EQ(OnlyRequest().Header("Cookie"), "x=9");

  FetchPage(Url("/set-z"), {.cookies = "x=9"});
  EXPECT_EQ(JarCookies(), kMarketCookies);
}

TEST_F(CookieJarTest, SystemCookieStoreKeepsTheJarBesideExplicitCookies) {
  FetchPage(Url(market::kSetCookiesPath));

  market_.ClearRecorded();
  FetchPage(Url("/set-z"), {.cookies = "x=9", .use_system_cookie_store = true});
  Cookies sent = kMarketCookies;
  sent.push_back("x=9");
  EXPECT_EQ(SentCookies(OnlyRequest()), sent);

  Cookies stored = kMarketCookies;
  stored.push_back("z=26");
  EXPECT_EQ(JarCookies(), stored);
}

TEST_F(CookieJarTest, StoredCookiesAreSentAndWritten) {
  ConfigureCookieJar(JarFile());
  EXPECT_TRUE(StoreCookie({.domain = "127.0.0.1", .name = "login", .value = "yes"}));
  EXPECT_TRUE(StoreCookie({.domain = ".elsewhere.example", .name = "other", .value = "1"}));
  EXPECT_EQ(JarCookies(), Cookies{"login=yes"});
  EXPECT_NE(ReadFile(JarFile()).find("\tlogin\tyes\n"), std::string::npos);

  const Cookie refused[] = {
      {.domain = "", .name = "n", .value = "v"},
      {.domain = "127.0.0.1", .name = "", .value = "v"},
      {.domain = "127.0.0.1", .name = "n", .value = "v\tw"},
      {.domain = "127.0.0.1", .path = "/\n", .name = "n", .value = "v"},
  };
  for (const auto& cookie : refused) {
    EXPECT_FALSE(StoreCookie(cookie)) << cookie.name << "=" << cookie.value;
  }
}

TEST_F(CookieJarTest, ComponentFetchNeitherSendsNorStoresJarCookies) {
  FetchPage(Url(market::kSetCookiesPath));

  market_.ClearRecorded();
  ComponentFetch(Url(market::kEchoPath));
  EXPECT_FALSE(OnlyRequest().Header("Cookie"));

  ComponentFetch(Url("/set-z"));
  EXPECT_EQ(JarCookies(), kMarketCookies);
}

}  // namespace
}  // namespace net
