// The login wall: list pages on it send a visitor without the shop's login
// cookie to the login page, with the address asked for to come back to; a
// signed-in visitor, and every item page, get the page.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "https_client.h"
#include "market/challenge_pages.h"
#include "market/shop_pages.h"
#include "strict_market_fixture.h"

namespace market {
namespace {

// Every list page visited belongs to this one shop.
constexpr const char* kShop = "shop 店铺街";

// One fetch and what it must get: the login redirect when walled, otherwise the page.
struct Visit {
  const char* name;
  std::string path;  // on kShop; on the main host when `item`
  bool item;
  bool signed_in;
  bool walled;  // answers the login redirect
};

// Starts a fresh strict market with the given wall for each call, with verify_after at 1000 as
// ScriptShopTest's Unlimited sets it. Each visit is fetched in turn without following redirects,
// so a walled page shows its 302 itself.
void ExpectVisits(const LoginWall& wall, const std::vector<Visit>& visits) {
  StrictOptions options;
  options.verify_after = 1000;
  options.login_wall = wall;
  net::StrictMarket market(options);
  ASSERT_TRUE(market.Started());
  for (const Visit& visit : visits) {
    SCOPED_TRACE(visit.name);
    const std::string url =
        visit.item ? market.HttpsUrl(visit.path) : market.ShopHttpsUrl(kShop, visit.path);
    FetchOptions fetch = Trusting(market.AuthorityFile());
    // Beside the tracking cookies, as a browser sends them.
    if (visit.signed_in) {
      fetch.headers.push_back(std::string("Cookie: cna=c2FtcGxlLW1hcmtldA; ") + kLoginCookie +
                              "; thw=cn");
    }
    const Fetched fetched = Fetch(url, fetch);
    ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
    if (visit.walled) {
      EXPECT_EQ(fetched.status, 302);
      // The Location is the login page on the main host, with the full address asked for escaped
      // as the redirectURL value; a shop's page-2 address, for example, comes back whole as that
      // value.
      EXPECT_EQ(fetched.Header("Location"),
                market.HttpsUrl(std::string(kLoginPagePath)) + "?redirectURL=" + QueryEscaped(url));
    } else {
      EXPECT_EQ(fetched.status, 200);
      EXPECT_EQ(fetched.Header("Location"), std::nullopt);
      // Items listed, or the item's own page.
      EXPECT_NE(fetched.body.find(visit.item ? "itemId:" : "/item.htm?id="), std::string::npos);
    }
  }
}

// Only page 2 is walled. The first page and page 3 pass, while the category and search lists are
// walled at page 2 too, so the wall goes by page number rather than path. Item pages are never
// walled.
TEST(LoginWallTest, ListPagesOnTheWallSendAnonymousVisitorsToTheLoginPage) {
  LoginWall wall;
  wall.pages = {2};
  ExpectVisits(
      wall, {
                {"first page", "/search.htm?search=y", false, false, false},
                {"page 2", "/search.htm?&pageNum=2", false, false, true},
                {"page 2 signed in", "/search.htm?&pageNum=2", false, true, false},
                {"category list page 2",
                 std::string(kShopCategoryPath) + "?&search=y&scid=" + kShopCategoryKey +
                     "&viewType=grid&orderType=_hotsell&pageNum=2",
                 false, false, true},
                {"search page 2", "/search.htm?searcy_type=item&q=T&pageNum=2", false, false, true},
                {"page 3", "/search.htm?&pageNum=3", false, false, false},
                {"item page", "/item.htm?id=522374163451", true, false, false},
            });
}

TEST(LoginWallTest, AWallOverAllListPagesLetsOnlySignedInVisitorsThrough) {
  // With every_page set, each list page is walled, whatever its number, and only the login cookie
  // lets a visitor through.
  ExpectVisits({.every_page = true},
               {
                   {"first page", "/search.htm?search=y", false, false, true},
                   {"page 3", "/search.htm?&pageNum=3", false, false, true},
                   {"first page signed in", "/search.htm?search=y", false, true, false},
                   {"page 3 signed in", "/search.htm?&pageNum=3", false, true, false},
                   {"item page", "/item.htm?id=522374163451", true, false, false},
               });
}

// Redirects are followed here, so the anonymous fetch ends on the login page itself with status
// 200. The shop's sign-in path then answers with a Set-Cookie that must open the same list page.
TEST(LoginWallTest, TheSignInCookieFromTheShopOpensTheWall) {
  StrictOptions options;
  options.login_wall.every_page = true;
  net::StrictMarket market(options);
  ASSERT_TRUE(market.Started());
  const std::string page = market.ShopHttpsUrl(kShop, "/search.htm?search=y");
  FetchOptions following = Trusting(market.AuthorityFile());
  following.follow_redirects = true;
  const Fetched anonymous = Fetch(page, following);
  ASSERT_EQ(anonymous.result, CURLE_OK) << curl_easy_strerror(anonymous.result);
  EXPECT_EQ(anonymous.status, 200);
  EXPECT_NE(anonymous.body.find("type=\"password\""), std::string::npos) << "the login page";

  const Fetched signed_in = Fetch(market.ShopHttpsUrl(kShop, kLoginPath), following);
  ASSERT_EQ(signed_in.result, CURLE_OK) << curl_easy_strerror(signed_in.result);
  const auto set_cookie = signed_in.Header("Set-Cookie");
  ASSERT_TRUE(set_cookie.has_value());
  FetchOptions with_cookie = following;
  // Only the name=value part before the first ';' is sent back; cookie attributes such as Path are
  // dropped.
  with_cookie.headers.push_back("Cookie: " + set_cookie->substr(0, set_cookie->find(';')));
  const Fetched page_answer = Fetch(page, with_cookie);
  ASSERT_EQ(page_answer.result, CURLE_OK) << curl_easy_strerror(page_answer.result);
  EXPECT_EQ(page_answer.status, 200);
  EXPECT_NE(page_answer.body.find("/item.htm?id="), std::string::npos);
}

}  // namespace
}  // namespace market
