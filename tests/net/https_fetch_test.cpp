// Both engines over https against the strict sample market: certificates are
// verified against the configured authority, redirects go from http to https
// and nowhere else, Secure cookies stay off http, each thread reuses its own
// connections, and the strict gateway takes our signed calls from any time zone.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "market/item_credentials.h"
#include "market/pages.h"
#include "market/shop_pages.h"
#include "net/address.h"
#include "net/component_fetch.h"
#include "net/cookie_jar.h"
#include "net/fetch_page.h"
#include "net/item_api_client.h"
#include "net/transport.h"
#include "strict_market_fixture.h"

using namespace common::literals;

namespace net {
namespace {

constexpr const char* kLoginShop = "login-shop 旺铺";
constexpr const char* kShopSearch = "/search.htm?search=y";

struct Engine {
  const char* name;
  std::function<FetchResult(const std::string&)> fetch;
};

const Engine kEngines[] = {
    {"FetchPage", [](const std::string& url) { return FetchPageResult(url); }},
    {"ComponentFetch", [](const std::string& url) { return ComponentFetchResult(url); }},
};

class HttpsFetchTest : public StrictMarketTest {
 protected:
  void SetUp() override {
    StrictMarketTest::SetUp();
    ConfigureCookieJar({});
    ConfigureCaFile(market_.AuthorityFile());
  }
  void TearDown() override {
    ConfigureCaFile({});
    ConfigureCookieJar({});
  }

  market::Server& Main() { return market_.Market().Main(); }
  market::Server& Shop(const char* label) { return *market_.Market().FindShop(label)->server; }
};

TEST_F(HttpsFetchTest, OnlyTheConfiguredAuthorityVouchesForTheMarket) {
  struct Trust {
    const char* name;
    std::string ca_file;
    bool verifies;
  };
  const Trust trusts[] = {
      {"the market's authority", market_.AuthorityFile(), true},
      {"an authority that signed nothing here", market_.WrongAuthorityFile(), false},
      {"the system's store", "", false},
  };
  for (const Engine& engine : kEngines) {
    for (const Trust& trust : trusts) {
      SCOPED_TRACE(std::string(engine.name) + ", " + trust.name);
      Main().ClearRecorded();
      ConfigureCaFile(trust.ca_file);
      const FetchResult result = engine.fetch(market_.HttpsUrl(market::kPagePath));
      if (trust.verifies) {
        EXPECT_TRUE(result.Ok()) << result.failure.text;
        EXPECT_EQ(result.body, market::ShopPage());
        ASSERT_EQ(Main().Recorded().size(), 1u);
        EXPECT_TRUE(Main().Recorded()[0].over_tls);
      } else {
        EXPECT_EQ(result.body, "");
        EXPECT_EQ(result.failure.kind, FetchFailureKind::kTls);
        EXPECT_TRUE(result.failure.text.starts_with("TLS failure: ")) << result.failure.text;
        EXPECT_TRUE(Main().Recorded().empty());
      }
    }
  }
}

TEST_F(HttpsFetchTest, RedirectsFromHttpToHttpsAreFollowed) {
  market::Server& shop = Shop("shop 普通");
  for (const Engine& engine : kEngines) {
    SCOPED_TRACE(engine.name);
    shop.ClearRecorded();
    const FetchResult result = engine.fetch(market_.ShopPlainUrl("shop 普通", kShopSearch));
    EXPECT_TRUE(result.Ok()) << result.failure.text;
    EXPECT_NE(result.body.find("共搜索到"_gbk), std::string::npos);
    const auto recorded = shop.Recorded();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_FALSE(recorded[0].over_tls);
    EXPECT_TRUE(recorded[1].over_tls);
    EXPECT_EQ(recorded[1].target, kShopSearch);
  }
}

TEST_F(HttpsFetchTest, RedirectsToOtherSchemesAreRefused) {
  const std::string port = std::to_string(Main().Port());
  Main().Route("/to-ftp", [port](const market::Request&) {
    return market::Response::Redirect("ftp://127.0.0.1:" + port + "/echo");
  });
  Main().Route("/to-file", [](const market::Request&) {
    return market::Response::Redirect("file:///etc/hosts");
  });
  for (const Engine& engine : kEngines) {
    for (const char* path : {"/to-ftp", "/to-file"}) {
      SCOPED_TRACE(std::string(engine.name) + " " + path);
      Main().ClearRecorded();
      const FetchResult result = engine.fetch(market_.PlainUrl(path));
      EXPECT_EQ(result.body, "");
      EXPECT_EQ(result.failure.kind, FetchFailureKind::kOther) << result.failure.text;
      EXPECT_EQ(Main().Recorded().size(), 1u);
    }
  }
}

TEST_F(HttpsFetchTest, TenRedirectsAreFollowedAcrossSchemesAndAnEleventhIsNot) {
  // /hops?n=N sends to n=N-1, over https and http by turns, until n=0 answers.
  market::Server& main = Main();
  main.Route("/hops", [&main](const market::Request& request) {
    const int left = std::stoi(request.QueryValue("n").value_or("0"));
    if (left == 0) return market::Response::Ok("arrived", "text/plain");
    const std::string base = left % 2 == 1 ? main.SecureBaseUrl() : main.BaseUrl();
    return market::Response::Redirect(base + "/hops?n=" + std::to_string(left - 1));
  });
  struct Case {
    int redirects;
    FetchFailureKind kind;
    const char* body;
  };
  const Case cases[] = {{10, FetchFailureKind::kNone, "arrived"},
                        {11, FetchFailureKind::kTooManyRedirects, ""}};
  for (const Engine& engine : kEngines) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(engine.name) + " " + std::to_string(c.redirects));
      main.ClearRecorded();
      const FetchResult result =
          engine.fetch(market_.PlainUrl("/hops?n=" + std::to_string(c.redirects)));
      EXPECT_EQ(result.failure.kind, c.kind) << result.failure.text;
      EXPECT_EQ(result.body, c.body);
      EXPECT_EQ(main.Recorded().size(), 11u);
    }
  }
}

TEST_F(HttpsFetchTest, CredentialsStayWithTheFirstOrigin) {
  const std::string https_echo = market_.HttpsUrl(market::kEchoPath);
  Main().Route("/to-https", [https_echo](const market::Request&) {
    return market::Response::Redirect(https_echo);
  });
  struct Case {
    const char* name;
    FetchOptions options;
    const char* authorization;  // on the first request
  };
  const Case cases[] = {
      {"server authentication",
       {.cookies = "k=v", .headers = "X-Trace: 7\r\n", .user_name = "seller", .password = "secret"},
       "Basic c2VsbGVyOnNlY3JldA=="},
      {"an Authorization line of the caller's",
       {.cookies = "k=v", .headers = "X-Trace: 7\r\nAuthorization: Bearer t\r\n"},
       "Bearer t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Main().ClearRecorded();
    EXPECT_NE(FetchPage(market_.PlainUrl("/to-https"), c.options), "");
    const auto recorded = Main().Recorded();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].Header("Authorization"), c.authorization);
    // http to https is another origin, even on the same host and port.
    EXPECT_TRUE(recorded[1].over_tls);
    EXPECT_FALSE(recorded[1].Header("Authorization"));
    EXPECT_EQ(recorded[1].Header("X-Trace"), "7");
    // The caller's cookies are no credentials: they go on every hop.
    EXPECT_EQ(recorded[1].Header("Cookie"), "k=v");
  }
}

bool SendsLoginCookie(const market::Request& request) {
  return request.Header("Cookie").value_or("").find(market::kLoginCookie) != std::string::npos;
}

TEST_F(HttpsFetchTest, TheSecureLoginCookieGoesOverHttpsOnly) {
  ASSERT_TRUE(FetchPageResult(market_.ShopHttpsUrl(kLoginShop, market::kLoginPath)).Ok());

  Main().ClearRecorded();
  FetchPage(market_.PlainUrl(market::kEchoPath));
  FetchPage(market_.HttpsUrl(market::kEchoPath));
  auto recorded = Main().Recorded();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_FALSE(SendsLoginCookie(recorded[0])) << recorded[0].head;
  EXPECT_TRUE(SendsLoginCookie(recorded[1])) << recorded[1].head;

  // The login-only shop redirects its http page to https, where the cookie opens it.
  market::Server& shop = Shop(kLoginShop);
  shop.ClearRecorded();
  const std::string page = FetchPage(market_.ShopPlainUrl(kLoginShop, kShopSearch));
  EXPECT_EQ(page.find("共搜索到<span>0</span>"_gbk), std::string::npos);
  EXPECT_NE(page.find("共搜索到"_gbk), std::string::npos);
  recorded = shop.Recorded();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_FALSE(SendsLoginCookie(recorded[0]));
  EXPECT_TRUE(SendsLoginCookie(recorded[1]));
}

TEST_F(HttpsFetchTest, EachThreadReusesConnectionsItOpened) {
  const std::string url = market_.HttpsUrl(market::kEchoPath);
  const auto opened_by = [&url](const Engine& engine) {
    const std::int64_t before = ConnectionsOpenedOnThisThread();
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(engine.fetch(url).Ok());
    }
    return ConnectionsOpenedOnThisThread() - before;
  };
  EXPECT_EQ(opened_by(kEngines[0]), 1);
  // Another thread does not borrow this one's connection: it opens its own.
  std::int64_t other = -1;
  std::thread([&] { other = opened_by(kEngines[1]); }).join();
  EXPECT_EQ(other, 1);
  EXPECT_EQ(Main().Recorded().size(), 6u);
}

// Runs `check` as on a machine in `zone` (TZ), then puts back the zone there was.
void InZone(const char* zone, const std::function<void()>& check) {
  const char* const old = std::getenv("TZ");
  const std::optional<std::string> kept = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("TZ", zone, 1);
  ::tzset();
  check();
  if (kept) {
    ::setenv("TZ", kept->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST_F(HttpsFetchTest, TheStrictServiceTakesSignedCallsFromMachinesInOtherZones) {
  const std::string host = "127.0.0.1:" + std::to_string(Main().Port());
  const ItemServiceHosts https{"https://" + host, "https://" + host, "https://" + host};
  const ItemServiceHosts http{host, host, host};
  struct Route {
    const char* name;
    const char* key;
    const char* secret;
    const ItemServiceHosts& hosts;
    bool over_tls;
  };
  const Route routes[] = {
      {"gateway over https", market::kGatewayKey, market::kGatewaySecret, https, true},
      {"gateway over http", market::kGatewayKey, market::kGatewaySecret, http, false},
      {"proxy A over https", market::kProxyAKey, market::kProxyASecret, https, true},
  };
  for (const char* zone : {"UTC0", "America/New_York"}) {
    InZone(zone, [&] {
      for (const Route& route : routes) {
        SCOPED_TRACE(std::string(zone) + ", " + route.name);
        Main().ClearRecorded();
        const FetchResult result =
            ItemApiResult("522374163451", route.key, route.secret, route.hosts);
        EXPECT_TRUE(result.Ok()) << result.failure.text;
        EXPECT_NE(result.body.find("<num_iid>522374163451</num_iid>"), std::string::npos)
            << result.body.substr(0, 400);
        const auto recorded = Main().Recorded();
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].over_tls, route.over_tls);
      }
    });
  }
}

}  // namespace
}  // namespace net
