// The notice shop and its items carry 访问被拒绝 in ordinary places (a shop
// notice, item names, an item page's title and heading) beside their usual
// markup, so a client can be shown to read them as pages, not as the
// access-denied page. They stay out of everything that did not ask for them.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "https_client.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/notice_shop_items.h"
#include "market/sample_market.h"
#include "signed_call.h"
#include "strict_market_fixture.h"

using namespace common::literals;

namespace market {
namespace {

using net::StrictMarketTest;

// Built once as a function-local static and shared by the tests. The item service answers this
// UTF-8 text as is, while pages carry its GBK form.
const std::string& DeniedWordsTitle() {
  static const std::string title = "创意门牌 访问被拒绝 办公室亚克力标识牌 门贴 A款";
  return title;
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The shop lists 12 items, ten on the first page and two on the second. The words appear once in
// the notice and once in each listed name, giving 1+10=11 and 1+2=3, so the count shows they
// appear nowhere else.
TEST_F(StrictMarketTest, NoticeShopPagesCarryTheNoticeAndListItemsNamedWithTheWords) {
  struct Case {
    const char* path;
    std::vector<std::string> ids;  // some of the page's items
    std::string name;              // one of their names
    std::size_t words;             // 访问被拒绝 in the notice and each item name
  };
  const Case cases[] = {
      {"/search.htm?search=y", {"527100000001", "527100000010"}, DeniedWordsTitle(), 11},
      {"/search.htm?&pageNum=2",
       {"527100000011", "527100000012"},
       "访问被拒绝 趣味马克杯 陶瓷水杯 办公室杯子 C款",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Fetched fetched =
        Fetch(market_.ShopHttpsUrl(kNoticeShopLabel, c.path), Trusting(market_.AuthorityFile()));
    ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
    EXPECT_EQ(fetched.status, 200);
    // Pages are GBK, so the expected texts go through the _gbk literal.
    EXPECT_TRUE(Holds(fetched.body, "本店公告：盗图者访问被拒绝"_gbk));
    EXPECT_TRUE(Holds(fetched.body, "共搜索到<span>12</span>"_gbk));
    for (const std::string& id : c.ids) {
      // Bounded by "&id=" and "&" so one ID cannot match inside a longer one.
      EXPECT_TRUE(Holds(fetched.body, "&id=" + id + "&")) << id;
    }
    EXPECT_TRUE(Holds(fetched.body, common::Utf8ToGbk(c.name))) << c.name;
    const auto& words = "访问被拒绝"_gbk;
    std::size_t count = 0;
    // Each search resumes past the previous match, so only non-overlapping occurrences are
    // counted.
    for (auto at = fetched.body.find(words); at != std::string::npos;
         at = fetched.body.find(words, at + words.size())) {
      ++count;
    }
    EXPECT_EQ(count, c.words);
    // None of these markers may appear on an ordinary list page that merely holds the words.
    for (const char* marker : {"_____tmd_____", "nc_1_wrapper", "\"action\""}) {
      EXPECT_FALSE(Holds(fetched.body, marker)) << marker;
    }
  }
}

TEST_F(StrictMarketTest, TheDeniedWordsItemPageHasThemInTitleAndHeadingBesideItsMarkup) {
  const Fetched fetched = Fetch(market_.HttpsUrl("/item.htm?id=" + std::string(kDeniedWordsItemId)),
                                Trusting(market_.AuthorityFile()));
  ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
  EXPECT_EQ(fetched.status, 200);
  const std::string title = common::Utf8ToGbk(DeniedWordsTitle());
  // The title is converted at run time while the suffix is a literal, so the two are joined after
  // each is in GBK.
  EXPECT_TRUE(Holds(fetched.body, "<title>" + title + "-淘宝网"_gbk + "</title>"));
  EXPECT_TRUE(Holds(fetched.body, "<h1>" + title + "</h1>"));
  EXPECT_TRUE(Holds(fetched.body, "itemId:\"" + std::string(kDeniedWordsItemId) + "\""));
}

TEST_F(StrictMarketTest, TheItemServiceAnswersForTheDeniedWordsItemAndItsImages) {
  const std::vector<CallField> fields = ItemGetCall(kDeniedWordsItemId, kGatewayKey);
  const Fetched answer =
      Fetch(market_.HttpsUrl(GatewayTarget(fields, Md5Signature(fields, kGatewaySecret))),
            Trusting(market_.AuthorityFile()));
  ASSERT_EQ(answer.result, CURLE_OK) << curl_easy_strerror(answer.result);
  EXPECT_TRUE(Holds(answer.body, "<num_iid>" + std::string(kDeniedWordsItemId) + "</num_iid>"))
      << answer.body;
  // Unlike the pages, the item service's answer carries the title in UTF-8, unconverted.
  EXPECT_TRUE(Holds(answer.body, "<title>" + DeniedWordsTitle() + "</title>"));

  const CatalogItem* item = FindCatalogItem(kDeniedWordsItemId);
  ASSERT_NE(item, nullptr);
  ASSERT_FALSE(ImagePaths(*item).empty());
  // Every image path of the item must answer 200 on the strict market.
  for (const std::string& path : ImagePaths(*item)) {
    const Fetched image = Fetch(market_.HttpsUrl(path), Trusting(market_.AuthorityFile()));
    EXPECT_EQ(image.status, 200) << path;
  }
}

// A default SampleMarket holds no notice shop, and no catalogued item is one FindUnlistedItem
// knows, so the notice items reach only markets that ask for them.
TEST(NoticeShopTest, StaysOutOfTheMarketAndTheCatalogUnlessAsked) {
  SampleMarket plain;
  ASSERT_TRUE(plain.Start());
  EXPECT_EQ(plain.FindShop(kNoticeShopLabel), nullptr);
  const auto& catalog = ItemCatalog();
  EXPECT_TRUE(std::none_of(catalog.begin(), catalog.end(), [](const CatalogItem& item) {
    return FindUnlistedItem(item.num_iid) != nullptr;
  }));
}

}  // namespace
}  // namespace market
