// The script shop serves shop lists as the marketplace does now: pages whose
// markup holds no item, a JSON call per page that the page's script turns into
// cards, and a search behind the login. RenderedScriptShopPage stands for what
// a browser holds once the script has run.
#include "market/script_shop.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "https_client.h"
#include "market/challenge_pages.h"
#include "market/item_catalog.h"
#include "market/sample_market.h"
#include "market/shop_pages.h"
#include "strict_market_fixture.h"

using namespace common::literals;

namespace market {
namespace {

// The first listed item's title, entities and all, as a person reads it.
constexpr std::string_view kFirstTitle = "韩版 & 欧美风 女士's 真皮包 <2015新款>【包邮】";

// Tells whether part occurs anywhere in text.
bool Holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Every text between `open` and the next `close`, in order.
std::vector<std::string> Between(std::string_view text, std::string_view open,
                                 std::string_view close) {
  // Example: Between("a[x]b[y]", "[", "]") gives {"x", "y"}. Each next search for open starts just
  // after the previous open, and the scan stops at the first open that has no close after it.
  std::vector<std::string> found;
  for (auto at = text.find(open); at != std::string_view::npos; at = text.find(open, at)) {
    at += open.size();
    const auto end = text.find(close, at);
    if (end == std::string_view::npos) break;
    found.emplace_back(text.substr(at, end - at));
  }
  return found;
}

// Ten items a page: with 25 items, page 3 gives indices 20 to 24, and a page past the end gives
// nothing.
std::vector<std::string> IdsOnPage(int page) {
  const std::vector<ShopItem> items = ScriptShopItems();
  std::vector<std::string> ids;
  for (int n = (page - 1) * 10; n < std::min(page * 10, static_cast<int>(items.size())); ++n) {
    ids.push_back(items[static_cast<std::size_t>(n)].id);
  }
  return ids;
}

// The strict market without its rate limit: these tests ask for many pages.
class ScriptShopTest : public ::testing::Test {
 protected:
  static StrictOptions Unlimited() {
    StrictOptions options;
    options.verify_after = 1000;
    return options;
  }

  void SetUp() override { ASSERT_TRUE(market_.Started()); }

  // Uses EXPECT rather than ASSERT, so a failed transfer is reported and its Fetched is still
  // returned to the caller.
  Fetched Get(const std::string& url, std::vector<std::string> headers = {}) {
    FetchOptions options = Trusting(market_.AuthorityFile());
    options.headers = std::move(headers);
    const Fetched fetched = Fetch(url, options);
    EXPECT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
    return fetched;
  }

  Fetched GetShop(const std::string& path, std::vector<std::string> headers = {}) {
    return Get(market_.ShopHttpsUrl(kScriptShopLabel, path), std::move(headers));
  }

  std::string MainHostPort() { return market_.Market().Main().BaseUrl().substr(7); }

  net::StrictMarket market_{Unlimited()};
};

TEST_F(ScriptShopTest, ListPagesAreUtf8AndHoldNoItemOnlyTheScriptThatFetchesThem) {
  for (const char* path : {"/", "/search.htm", "/search.htm?search=y&pageNum=2"}) {
    SCOPED_TRACE(path);
    const Fetched page = GetShop(path);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_TRUE(Holds(page.body, "<meta charset=\"utf-8\">"));
    EXPECT_TRUE(Holds(page.body, "<div id=\"items\"></div>"));
    EXPECT_TRUE(Holds(page.body, "<button id=\"next-page\" type=\"button\">下一页</button>"));
    // The button's text is UTF-8 only; its GBK form must not appear.
    EXPECT_FALSE(Holds(page.body, "下一页"_gbk));
    EXPECT_TRUE(Holds(page.body, std::string(kScriptShopApiPath) + "?page="));
    for (const char* item_markup : {"item.htm", "item-card\"", "data-id=\""}) {
      EXPECT_FALSE(Holds(page.body, item_markup)) << item_markup;
    }
    // No item ID of the shop may appear anywhere in the served markup.
    for (const ShopItem& item : ScriptShopItems()) {
      EXPECT_FALSE(Holds(page.body, item.id)) << item.id;
    }
  }
}

TEST_F(ScriptShopTest, PlainHttpIsSentToTheSameAddressOnHttps) {
  // The API, search and login paths redirect too, and a plain answer never sets a cookie.
  for (const std::string path : {"/", "/api/items?page=2", "/search?q=abc", "/login"}) {
    SCOPED_TRACE(path);
    const Fetched fetched = Get(market_.ShopPlainUrl(kScriptShopLabel, path));
    EXPECT_EQ(fetched.status, 302);
    EXPECT_EQ(fetched.Header("Location"), market_.ShopHttpsUrl(kScriptShopLabel, path));
    EXPECT_EQ(fetched.Header("Set-Cookie"), std::nullopt);
  }
}

TEST_F(ScriptShopTest, TheJsonListsTheItemsTenAPageOverThreePages) {
  // The JSON writes "/" as "\/", so "//host/item.htm?id=" is expected as "\/\/host\/item.htm?id=".
  const std::string item_base = "\\/\\/" + MainHostPort() + "\\/item.htm?id=";
  std::vector<std::string> all_ids;
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const Fetched answer = GetShop("/api/items?page=" + std::to_string(page));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.Header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_TRUE(
        answer.body.starts_with("{\"page\":" + std::to_string(page) + ",\"pages\":3,\"items\":[{"))
        << answer.body;
    const std::vector<std::string> ids = Between(answer.body, "\"itemId\":\"", "\"");
    EXPECT_EQ(ids, IdsOnPage(page));
    // 25 items give 10, 10 and 5 over the three pages.
    EXPECT_EQ(ids.size(), page < 3 ? 10u : 5u);
    std::vector<std::string> urls;
    for (const std::string& id : ids) urls.push_back(item_base + id);
    EXPECT_EQ(Between(answer.body, "\"url\":\"", "\""), urls);
    // Every "/" escaped, no control character left raw.
    for (std::size_t at = answer.body.find('/'); at != std::string::npos;
         at = answer.body.find('/', at + 1)) {
      EXPECT_EQ(answer.body[at - 1], '\\') << at;
    }
    // Every byte must be 0x20 or above, so line breaks in titles have to arrive escaped.
    EXPECT_TRUE(std::none_of(answer.body.begin(), answer.body.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
    all_ids.insert(all_ids.end(), ids.begin(), ids.end());
  }
  // Items the item service answers for, each listed once.
  EXPECT_EQ(all_ids.size(), 25u);
  for (const std::string& id : all_ids) {
    EXPECT_NE(FindCatalogItem(id), nullptr) << id;
    // Each ID counted exactly once across the three pages.
    EXPECT_EQ(std::count(all_ids.begin(), all_ids.end(), id), 1) << id;
  }
}

TEST_F(ScriptShopTest, TheJsonCarriesTitlesAsTheyReadEscapedForJson) {
  const Fetched answer = GetShop("/api/items?page=1");
  // Each title is cut where the price field starts, so this relies on title being followed
  // directly by price.
  const std::vector<std::string> titles = Between(answer.body, "\"title\":\"", "\",\"price\"");
  ASSERT_EQ(titles.size(), 10u);
  // The JSON keeps &, < and > as read; only JSON's own escapes apply.
  EXPECT_EQ(titles[0], kFirstTitle);
  // The second title runs over three lines, LF and CR LF.
  EXPECT_EQ(titles[1], "春季新款\\u000a韩版修身显瘦连衣裙\\u000d\\u000a中长款 气质女装");
  EXPECT_TRUE(Holds(answer.body, "\"price\":\"268.00\""));
}

TEST_F(ScriptShopTest, PagesOutsideTheListAnswerNoItems) {
  struct Case {
    const char* query;
    const char* answer;
  };
  // Pages 0, 4 and -1 answer empty lists that echo the page asked for. A page that is not a
  // number, "two", is read as 0.
  const Case cases[] = {
      {"?page=0", "{\"page\":0,\"pages\":3,\"items\":[]}"},
      {"?page=4", "{\"page\":4,\"pages\":3,\"items\":[]}"},
      {"?page=-1", "{\"page\":-1,\"pages\":3,\"items\":[]}"},
      {"?page=two", "{\"page\":0,\"pages\":3,\"items\":[]}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const Fetched answer = GetShop(std::string(kScriptShopApiPath) + c.query);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, c.answer);
  }
  // No page named: the first, whatever the search.
  const Fetched first = GetShop(std::string(kScriptShopApiPath) + "?q=" + QueryEscaped("包邮"));
  EXPECT_EQ(Between(first.body, "\"itemId\":\"", "\""), IdsOnPage(1));
}

TEST_F(ScriptShopTest, SearchSendsAVisitorWithoutTheLoginCookieToTheLoginPage) {
  const std::string url =
      market_.ShopHttpsUrl(kScriptShopLabel, "/search?q=" + QueryEscaped("真皮包"));
  // Tracking cookies only, with no login cookie among them.
  const Fetched anonymous = Get(url, {"Cookie: cna=c2FtcGxlLW1hcmtldA; thw=cn"});
  EXPECT_EQ(anonymous.status, 302);
  EXPECT_EQ(anonymous.Header("Location"),
            market_.HttpsUrl(std::string(kLoginPagePath)) + "?redirectURL=" + QueryEscaped(url));

  // Signed in as the shop's login page signs a visitor in.
  const Fetched login = GetShop(kLoginPath);
  EXPECT_EQ(login.status, 200);
  // The sign-in answer's cookie carries Path=/, Secure and HttpOnly after the login cookie itself.
  EXPECT_EQ(login.Header("Set-Cookie"), std::string(kLoginCookie) + "; Path=/; Secure; HttpOnly");
  // The login cookie sits between the tracking cookies, so it has to be found among several.
  const Fetched signed_in = Get(url, {"Cookie: cna=c2FtcGxlLW1hcmtldA; login=1; thw=cn"});
  EXPECT_EQ(signed_in.status, 200);
  EXPECT_EQ(signed_in.Header("Location"), std::nullopt);
  EXPECT_EQ(signed_in.Header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_TRUE(Holds(signed_in.body, "<div id=\"items\"></div>"));
  // The signed-in search page also holds no item markup; its items still come from the script.
  EXPECT_FALSE(Holds(signed_in.body, "item.htm"));
}

// The cards of a rendered page: data-id, href and the title as serialised.
struct Card {
  std::string id;
  std::string href;
  std::string title;
  // Kept with its "¥" prefix, as shown in the card.
  std::string price;
};

// "class=… href=…>TEXT" as TEXT.
std::string LinkText(std::string_view link) { return std::string(link.substr(link.find('>') + 1)); }

// A card's text ends at its first "</div>", so a card cannot hold a nested div. Each .at(0) throws
// std::out_of_range if a card lacks that part.
std::vector<Card> CardsOf(std::string_view html) {
  std::vector<Card> cards;
  for (const std::string& card : Between(html, "<div class=\"item-card\" ", "</div>")) {
    cards.push_back({Between(card, "data-id=\"", "\"").at(0), Between(card, "href=\"", "\"").at(0),
                     LinkText(Between(card, "<a ", "</a>").at(0)),
                     Between(card, "<span class=\"item-price\">", "</span>").at(0)});
  }
  return cards;
}

TEST_F(ScriptShopTest, RenderedPagesHoldTheCardsOfTheJsonPageAndNothingElseChanged) {
  const std::string main_host = MainHostPort();
  std::string served = GetShop("/").body;
  // The rendered page is serialised without the DOCTYPE line, so that line is removed from the
  // served page before comparing.
  ASSERT_TRUE(served.starts_with("<!DOCTYPE html>\n"));
  served.erase(0, std::string_view("<!DOCTYPE html>\n").size());
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::string rendered = RenderedScriptShopPage(main_host, page);
    const Fetched answer = GetShop("/api/items?page=" + std::to_string(page));
    const std::vector<std::string> ids = Between(answer.body, "\"itemId\":\"", "\"");
    const std::vector<std::string> prices = Between(answer.body, "\"price\":\"", "\"");
    ASSERT_EQ(ids.size(), prices.size());
    std::vector<Card> cards = CardsOf(rendered);
    ASSERT_EQ(cards.size(), ids.size());
    for (std::size_t n = 0; n < cards.size(); ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(cards[n].id, ids[n]);
      // Serialised HTML writes the href's & as &amp;.
      EXPECT_EQ(cards[n].href, "//" + main_host + "/item.htm?id=" + ids[n] + "&amp;spm=a1z10.3");
      EXPECT_EQ(cards[n].price, "¥" + prices[n]);
      EXPECT_FALSE(cards[n].title.empty());
    }
    if (page == 1) {
      // Serialisation escapes &, < and > in text, and keeps the LF and CR LF as raw characters.
      EXPECT_EQ(cards[0].title, "韩版 &amp; 欧美风 女士's 真皮包 &lt;2015新款&gt;【包邮】");
      EXPECT_EQ(cards[1].title, "春季新款\n韩版修身显瘦连衣裙\r\n中长款 气质女装");
    }

    // Undoing the script's work gives the page as served.
    const std::string page_info = std::to_string(page) + "/3";
    std::string undone = rendered;
    const auto items_at =
        undone.find("<div id=\"items\">") + std::string_view("<div id=\"items\">").size();
    // Removes the cards between the items div's opening tag and the "</div>" that precedes the
    // script.
    undone.erase(items_at, undone.find("</div>\n<script>") - items_at);
    undone.erase(undone.find(page_info), page_info.size());
    const auto disabled = undone.find(" disabled=\"\"");
    // Only on page 3, the last one, does the script disable the next-page button.
    EXPECT_EQ(disabled != std::string::npos, page == 3);
    if (disabled != std::string::npos) {
      undone.erase(disabled, std::string_view(" disabled=\"\"").size());
    }
    // After undoing, the page must equal the served page, byte for byte.
    EXPECT_EQ(undone, served);
  }
}

TEST(ScriptShopItemsTest, NamesAreTheGbkOfTheTitlesAsTheyRead) {
  const std::vector<ShopItem> items = ScriptShopItems();
  // The 25 items match, in order, the first 25 IDs of the catalog.
  ASSERT_EQ(items.size(), 25u);
  EXPECT_EQ(items[0].name, common::Utf8ToGbk(kFirstTitle));
  EXPECT_EQ(items[0].price, "268.00");
  for (std::size_t n = 0; n < items.size(); ++n) {
    EXPECT_EQ(items[n].id, ItemCatalog()[n].num_iid) << n;
  }
}

// Setting script_shop on a plain market, or https without script_shop, each leaves the script shop
// out, so both settings are needed to run it.
TEST(ScriptShopStartTest, OnlyAStrictMarketAskedForItRunsIt) {
  MarketConfig plain;
  plain.script_shop = true;
  SampleMarket plain_market(plain);
  ASSERT_TRUE(plain_market.Start());
  EXPECT_EQ(plain_market.FindShop(kScriptShopLabel), nullptr);

  MarketConfig strict;
  strict.https = true;
  SampleMarket strict_market(strict);
  ASSERT_TRUE(strict_market.Start()) << strict_market.Failure();
  EXPECT_EQ(strict_market.FindShop(kScriptShopLabel), nullptr);
}

}  // namespace
}  // namespace market
