// Verification pages: past the rate, pages answer the slider page for a set
// number of requests; forced challenges answer first, page by page, and count
// down. Each answer is told by the markers of challenge_pages.h.
#include <chrono>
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

}  // namespace
}  // namespace market
