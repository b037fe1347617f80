// In the strict market, pages asked for over plain http move to the same
// address on https; the item service and the images answer on both.
#include <string>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "https_client.h"
#include "market/image_routes.h"
#include "market/item_service.h"
#include "market/shop_pages.h"
#include "strict_market_fixture.h"

namespace market {
namespace {

using net::StrictMarketTest;

std::string OnHttps(const std::string& plain_url) { return "https" + plain_url.substr(4); }

TEST_F(StrictMarketTest, PagesOverPlainHttpRedirectToHttpsWhileTheServiceAndImagesAnswer) {
  struct Case {
    const char* name;
    std::string url;
    long status;
  };
  // Shop pages and sign-in answer 302, the item page 301, and the image and gateway answer 200
  // directly on plain http.
  const Case cases[] = {
      {"shop's first page", market_.ShopPlainUrl("shop 普通", "/search.htm?search=y"), 302},
      {"search page", market_.ShopPlainUrl("shop 店铺街", "/search.htm?searcy_type=item&q=T"), 302},
      {"category page", market_.ShopPlainUrl("shop 旺铺", "/category-1234567.htm?&pageNum=2"), 302},
      {"item page", market_.PlainUrl("/item.htm?id=522374163451"), 301},
      {"sign-in", market_.ShopPlainUrl("login-shop 旺铺", kLoginPath), 302},
      {"image", market_.PlainUrl(kJpegImagePath), 200},
      {"gateway", market_.PlainUrl(std::string(kGatewayPath) + "?app_key=1"), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empty options follow no redirect, so the 30x answer itself is checked.
    const Fetched fetched = Fetch(c.url, {});
    ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
    EXPECT_EQ(fetched.status, c.status);
    // A 200 must carry no Location, and a redirect's Location is the very same URL on https.
    EXPECT_EQ(fetched.Header("Location"),
              c.status == 200 ? std::nullopt : std::optional<std::string>(OnHttps(c.url)));
  }
}

TEST_F(StrictMarketTest, FollowingTheRedirectLandsOnTheHttpsPage) {
  const std::string plain_url = market_.ShopPlainUrl("catalog-shop 普通", "/search.htm?search=y");
  // An immediately invoked lambda builds the following options inline.
  const Fetched fetched = Fetch(plain_url, [&] {
    FetchOptions options = Trusting(market_.AuthorityFile());
    options.follow_redirects = true;
    return options;
  }());
  ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
  EXPECT_EQ(fetched.status, 200);
  EXPECT_NE(fetched.body.find(common::Utf8ToGbk("样品目录店")), std::string::npos);

  const SampleShop* shop = market_.Market().FindShop("catalog-shop 普通");
  ASSERT_NE(shop, nullptr);
  const auto recorded = shop->server->Recorded();
  // Exactly two requests reach the shop: the plain one, then the https one it was sent to, with
  // the same target.
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_FALSE(recorded[0].over_tls);
  EXPECT_TRUE(recorded[1].over_tls);
  EXPECT_EQ(recorded[1].target, recorded[0].target);
}

}  // namespace
}  // namespace market
