// The strict market's cookies: pages set tracking cookies, the sign-in sets the
// login cookie Secure and HttpOnly, and that cookie opens the login-only shop
// over https only.
#include <string>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "https_client.h"
#include "market/shop_pages.h"
#include "market/strict_pages.h"
#include "strict_market_fixture.h"

namespace market {
namespace {

using net::StrictMarketTest;

// The login-only shop. Its sign-in page is fetched from this same shop.
constexpr const char* kLoginShop = "login-shop 旺铺";

TEST_F(StrictMarketTest, SignInOverHttpsSetsTheLoginCookieSecureAndHttpOnly) {
  const Fetched fetched =
      Fetch(market_.ShopHttpsUrl(kLoginShop, kLoginPath), Trusting(market_.AuthorityFile()));
  ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
  // Exactly one Set-Cookie header is expected, carrying the login cookie with Path=/, Secure and
  // HttpOnly.
  EXPECT_EQ(fetched.Headers("Set-Cookie"),
            std::vector<std::string>{std::string(kLoginCookie) + "; Path=/; Secure; HttpOnly"});
}

TEST_F(StrictMarketTest, PagesSetTrackingCookiesForTheWholeSite) {
  const Fetched fetched = Fetch(market_.ShopHttpsUrl("shop 普通", "/search.htm?search=y"),
                                Trusting(market_.AuthorityFile()));
  ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
  const std::vector<std::string> expected(std::begin(kTrackingCookies), std::end(kTrackingCookies));
  EXPECT_EQ(fetched.Headers("Set-Cookie"), expected);
  // Path=/ makes each tracking cookie apply to every page of the site, not only the search path.
  for (const std::string& cookie : expected) EXPECT_TRUE(cookie.ends_with("; Path=/"));
}

TEST_F(StrictMarketTest, TheLoginCookieOpensTheLoginOnlyShopOverHttpsOnly) {
  const std::string path = "/search.htm?search=y";
  // The GBK-encoded line for an empty result. A 200 page holding it lists no items.
  const std::string none_found = common::Utf8ToGbk("共搜索到<span>0</span>");
  const std::string cookie_line = std::string("Cookie: ") + kLoginCookie;
  struct Case {
    const char* name;
    std::string url;
    bool with_cookie;
    long status;
    bool lists_items;
  };
  const Case cases[] = {
      {"https without the cookie", market_.ShopHttpsUrl(kLoginShop, path), false, 200, false},
      {"https with the cookie", market_.ShopHttpsUrl(kLoginShop, path), true, 200, true},
      {"plain http with the cookie", market_.ShopPlainUrl(kLoginShop, path), true, 302, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FetchOptions options = Trusting(market_.AuthorityFile());
    // The cookie is sent as a raw request header, so only the cases with with_cookie carry it.
    if (c.with_cookie) options.headers.push_back(cookie_line);
    const Fetched fetched = Fetch(c.url, options);
    ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
    // Plain http is answered with a 302 even when the cookie is sent, in keeping with the cookie
    // being Secure.
    EXPECT_EQ(fetched.status, c.status);
    // A redirect counts as not listing, whatever its body holds.
    const bool listed = c.status == 200 && fetched.body.find(none_found) == std::string::npos;
    EXPECT_EQ(listed, c.lists_items);
  }
}

}  // namespace
}  // namespace market
