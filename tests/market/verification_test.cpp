// Verification pages: past the rate, pages answer the slider page for a set
// number of requests; forced challenges answer first, page by page (or on
// item pages), and count down. Each answer is told by the markers of
// challenge_pages.h.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "https_client.h"
#include "market/challenge_pages.h"
#include "strict_market_fixture.h"

namespace market {
namespace {

// What an answer is, by its markers alone.
Challenge Kind(const Fetched& fetched) {
  const auto holds = [&](std::string_view marker) {
    return fetched.body.find(marker) != std::string::npos;
  };
  if (holds(kPunishMarker) && holds(kSliderMarker)) return Challenge::kSlider;
  if (holds(AccessDeniedMarker())) return Challenge::kAccessDenied;
  if (holds("\"action\":\"deny\"")) return Challenge::kDenyAction;
  if (holds("\"action\":\"login\"")) return Challenge::kLoginAction;
  return Challenge::kNone;
}

struct Step {
  std::string url;
  Challenge answer;
};

void ExpectAnswers(const net::StrictMarket& market, const std::vector<Step>& steps) {
  for (std::size_t n = 0; n < steps.size(); ++n) {
    SCOPED_TRACE("request " + std::to_string(n + 1) + ": " + steps[n].url);
    const Fetched fetched = Fetch(steps[n].url, Trusting(market.AuthorityFile()));
    ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(Kind(fetched), steps[n].answer);
  }
}

TEST(StrictVerificationTest, PastTheRateEveryHostAnswersTheSliderForTheSetCount) {
  StrictOptions options;
  options.verify_after = 3;
  // A window no test run outlasts: the count alone decides.
  options.verify_window = std::chrono::hours(1);
  options.verify_answers = 2;
  net::StrictMarket market(options);
  ASSERT_TRUE(market.Started());
  const std::string shop_page = market.ShopHttpsUrl("shop 普通", "/search.htm?&pageNum=2");
  const std::string other_shop = market.ShopHttpsUrl("shop 新天猫", "/search.htm?search=y");
  const std::string item_page = market.HttpsUrl("/item.htm?id=522374163451");
  ExpectAnswers(market, {{shop_page, Challenge::kNone},
                         {item_page, Challenge::kNone},
                         {other_shop, Challenge::kNone},
                         {shop_page, Challenge::kSlider},
                         {item_page, Challenge::kSlider},
                         {other_shop, Challenge::kNone},
                         {shop_page, Challenge::kNone}});
}

TEST(StrictVerificationTest, ForcedChallengesAnswerTheirPageFirstAndCountDown) {
  StrictOptions options;
  options.forced = {{2, 2, Challenge::kSlider}, {3, 1, Challenge::kAccessDenied}};
  net::StrictMarket market(options);
  ASSERT_TRUE(market.Started());
  const auto page = [&](int number) {
    return market.ShopHttpsUrl("shop 旺铺", "/search.htm?&pageNum=" + std::to_string(number));
  };
  ExpectAnswers(market, {{page(2), Challenge::kSlider},
                         {page(3), Challenge::kAccessDenied},
                         {page(1), Challenge::kNone},
                         {page(2), Challenge::kSlider},
                         {page(2), Challenge::kNone},
                         {page(3), Challenge::kNone}});
}

TEST(StrictVerificationTest, ForcedItemChallengesAnswerItemPagesAndNoListPage) {
  StrictOptions options;
  options.forced = {{.page = kItemPages, .times = 2, .kind = Challenge::kDenyAction},
                    {.page = 1, .times = 1, .kind = Challenge::kLoginAction}};
  net::StrictMarket market(options);
  ASSERT_TRUE(market.Started());
  const auto list_page = [&](const std::string& number) {
    return market.ShopHttpsUrl("shop 新天猫", "/search.htm?&pageNum=" + number);
  };
  const auto item_page = [&](const std::string& id) {
    return market.HttpsUrl("/item.htm?id=" + id);
  };
  ExpectAnswers(market, {{list_page("0"), Challenge::kNone},
                         {list_page("1"), Challenge::kLoginAction},
                         {item_page("522374163451"), Challenge::kDenyAction},
                         {list_page("1"), Challenge::kNone},
                         {item_page("522380265102"), Challenge::kDenyAction},
                         {item_page("522374163451"), Challenge::kNone}});
}

TEST(StrictVerificationTest, ParsesForcedChallengesFromTheCommandLine) {
  struct Case {
    const char* text;
    std::optional<int> page;
    int times;
  };
  const Case cases[] = {{"4", 4, 1},
                        {"2:3", 2, 3},
                        {"0", std::nullopt, 0},
                        {"2:0", std::nullopt, 0},
                        {"x:1", std::nullopt, 0},
                        {"2:", std::nullopt, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto forced = ParseForcedChallenge(c.text, Challenge::kAccessDenied);
    ASSERT_EQ(forced.has_value(), c.page.has_value());
    if (forced) {
      EXPECT_EQ(forced->page, *c.page);
      EXPECT_EQ(forced->times, c.times);
      EXPECT_EQ(forced->kind, Challenge::kAccessDenied);
    }
  }
}

TEST(StrictVerificationTest, ParsesChallengeOptionsByFormAndPage) {
  struct Case {
    const char* text;
    std::optional<ForcedChallenge> forced;
  };
  const Case cases[] = {
      {"slider:2", ForcedChallenge{2, 1, Challenge::kSlider}},
      {"denied:1:3", ForcedChallenge{1, 3, Challenge::kAccessDenied}},
      {"deny-action:4", ForcedChallenge{4, 1, Challenge::kDenyAction}},
      {"login-action:item", ForcedChallenge{kItemPages, 1, Challenge::kLoginAction}},
      {"punish-redirect:item:2", ForcedChallenge{kItemPages, 2, Challenge::kPunishRedirect}},
      {"login-redirect:12:1", ForcedChallenge{12, 1, Challenge::kLoginRedirect}},
      {"slider", std::nullopt},
      {"slider:", std::nullopt},
      {"slider:0", std::nullopt},
      {"slider:-1", std::nullopt},
      {"slider:2:0", std::nullopt},
      {"slider:2:", std::nullopt},
      {"slider:2:3:4", std::nullopt},
      {"slider:items", std::nullopt},
      {"slider:Item", std::nullopt},
      {"none:2", std::nullopt},
      {"captcha:2", std::nullopt},
      {"Slider:2", std::nullopt},
      {"2:slider", std::nullopt},
      {":2", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto forced = ParseChallengeOption(c.text);
    ASSERT_EQ(forced.has_value(), c.forced.has_value());
    if (forced) {
      EXPECT_EQ(forced->page, c.forced->page);
      EXPECT_EQ(forced->times, c.forced->times);
      EXPECT_EQ(forced->kind, c.forced->kind);
    }
  }
}

TEST(StrictVerificationTest, ParsesLoginWallPagesAndLeavesTheWallAsItWasOnBadText) {
  LoginWall wall;
  for (const char* text : {"3", "1"}) EXPECT_TRUE(AddLoginWallPage(text, wall)) << text;
  for (const char* text : {"0", "-2", "x", "2x", "", "All", "item"}) {
    EXPECT_FALSE(AddLoginWallPage(text, wall)) << text;
  }
  EXPECT_EQ(wall.pages, (std::vector<int>{3, 1}));
  EXPECT_FALSE(wall.every_page);
  EXPECT_TRUE(wall.Covers(1));
  EXPECT_FALSE(wall.Covers(2));
  EXPECT_TRUE(AddLoginWallPage("all", wall));
  EXPECT_TRUE(wall.Covers(2));
}

}  // namespace
}  // namespace market
