// Every form in which the strict market answers a page it will not serve, as a
// client meets it: the status, where a redirect leads, and which markers the
// body holds. A client may tell them apart only by those, so each form holds
// its own markers and none of the others'.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "https_client.h"
#include "market/challenge_pages.h"
#include "strict_market_fixture.h"

using namespace common::literals;

namespace market {
namespace {

// Every marker a client looks for; each form holds only its own.
const std::vector<std::string>& Markers() {
  static const std::vector<std::string> markers = {"_____tmd_____",   "nc_1_wrapper",  "x5secdata",
                                                   "rgv587",          "RGV587",        "\"action\"",
                                                   "bixi.alicdn.com", "访问被拒绝"_gbk};
  return markers;
}

bool Holds(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

void ExpectOnlyMarkers(const std::string& body, const std::vector<std::string>& held) {
  for (const std::string& marker : Markers()) {
    const bool expected = std::find(held.begin(), held.end(), marker) != held.end();
    EXPECT_EQ(Holds(body, marker), expected) << common::GbkToUtf8(marker);
  }
}

// The text between <tag> and </tag>; empty when there is none.
std::string Element(const std::string& page, const std::string& tag) {
  const auto start = page.find("<" + tag + ">");
  const auto end = page.find("</" + tag + ">");
  if (start == std::string::npos || end == std::string::npos || end < start) return {};
  return page.substr(start + tag.size() + 2, end - start - tag.size() - 2);
}

enum class Leads { kNowhere, kPunishPage, kLoginPage };

struct Form {
  Challenge kind;
  long status;
  std::vector<std::string> holds;         // in the body
  std::vector<std::string> markers_held;  // of Markers(); the body lacks the others
  bool names_login_page;                  // holds "url":"<the login page for this page>"
  Leads leads;
};

std::vector<Form> Forms() {
  return {
      {Challenge::kSlider,
       200,
       {std::string(kPunishMarker), std::string(kSliderMarker)},
       {"_____tmd_____", "nc_1_wrapper", "x5secdata"},
       false,
       Leads::kNowhere},
      {Challenge::kAccessDenied, 200, {}, {"访问被拒绝"_gbk}, false, Leads::kNowhere},
      {Challenge::kDenyAction,
       200,
       {"<script>window._config_ = {\"action\":\"deny\","},
       {"\"action\""},
       false,
       Leads::kNowhere},
      {Challenge::kLoginAction,
       200,
       {"<script>window._config_ = {\"action\":\"login\","},
       {"\"action\""},
       true,
       Leads::kNowhere},
      {Challenge::kPunishRedirect, 302, {}, {}, false, Leads::kPunishPage},
      {Challenge::kLoginRedirect, 302, {}, {}, false, Leads::kLoginPage},
  };
}

// `https://127.0.0.1:PORT` of an https address.
std::string BaseOf(const std::string& url) {
  return url.substr(0, url.find('/', std::string_view("https://").size()));
}

// The page a redirect leads to: 200, GBK, no marker, no cookie set.
void ExpectLandingPage(const net::StrictMarket& market, const std::string& location, Leads leads) {
  const Fetched landing = Fetch(location, Trusting(market.AuthorityFile()));
  ASSERT_EQ(landing.result, CURLE_OK) << curl_easy_strerror(landing.result);
  EXPECT_EQ(landing.status, 200);
  EXPECT_EQ(landing.Header("Content-Type"), "text/html; charset=gbk");
  EXPECT_EQ(landing.Headers("Set-Cookie"), std::vector<std::string>{});
  ExpectOnlyMarkers(landing.body, {});
  if (leads == Leads::kPunishPage) {
    EXPECT_TRUE(Holds(landing.body, "<script src=")) << "the page only loads its script";
  } else {
    EXPECT_TRUE(Holds(landing.body, "<form")) << common::GbkToUtf8(landing.body);
    EXPECT_TRUE(Holds(landing.body, "name=\"fm-login-id\""));
    EXPECT_TRUE(Holds(landing.body, "type=\"password\""));
  }
}

// Each form forced once on its own list page and once on an item page.
TEST(ChallengeFormsTest, EachFormAnswersWithItsStatusAddressAndMarkersAlone) {
  const std::vector<Form> forms = Forms();
  StrictOptions options;
  for (std::size_t n = 0; n < forms.size(); ++n) {
    options.forced.push_back({.page = static_cast<int>(n) + 1, .kind = forms[n].kind});
    options.forced.push_back({.page = kItemPages, .kind = forms[n].kind});
  }
  net::StrictMarket market(options);
  ASSERT_TRUE(market.Started());
  const std::string login_page = market.HttpsUrl(std::string(kLoginPagePath));

  for (std::size_t n = 0; n < forms.size(); ++n) {
    const Form& form = forms[n];
    const std::string list_page =
        market.ShopHttpsUrl("shop 普通", "/search.htm?&pageNum=" + std::to_string(n + 1));
    const std::string item_page = market.HttpsUrl("/item.htm?id=522374163451");
    for (const std::string& url : {list_page, item_page}) {
      SCOPED_TRACE(std::string(ChallengeName(form.kind)) + " at " + url);
      const Fetched fetched = Fetch(url, Trusting(market.AuthorityFile()));
      ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
      EXPECT_EQ(fetched.status, form.status);
      for (const std::string& part : form.holds) {
        EXPECT_TRUE(Holds(fetched.body, part)) << part;
      }
      ExpectOnlyMarkers(fetched.body, form.markers_held);
      const std::string back_to = login_page + "?redirectURL=" + QueryEscaped(url);
      if (form.names_login_page) {
        EXPECT_TRUE(Holds(fetched.body, "\"url\":\"" + back_to + "\"")) << fetched.body;
      }
      const auto location = fetched.Header("Location");
      switch (form.leads) {
        case Leads::kNowhere:
          EXPECT_EQ(location, std::nullopt);
          EXPECT_EQ(fetched.Header("Content-Type"), "text/html; charset=gbk");
          continue;
        case Leads::kPunishPage: {
          const std::string start = BaseOf(url) + std::string(kPunishPath) + "?x5secdata=";
          ASSERT_TRUE(location && location->starts_with(start)) << location.value_or("none");
          EXPECT_TRUE(location->ends_with("&x5step=1")) << *location;
          EXPECT_GT(location->size(), start.size() + std::string_view("&x5step=1").size());
          break;
        }
        case Leads::kLoginPage:
          ASSERT_EQ(location, back_to);
          break;
      }
      EXPECT_EQ(fetched.body, "");
      ExpectLandingPage(market, *location, form.leads);
    }
  }
}

TEST(ChallengeFormsTest, TheAccessDeniedPageSaysSoInItsTitleAndHeading) {
  StrictOptions options;
  options.forced = {{.page = 1, .kind = Challenge::kAccessDenied},
                    {.page = 2, .kind = Challenge::kDenyAction}};
  net::StrictMarket market(options);
  ASSERT_TRUE(market.Started());
  const auto page = [&](int number) {
    const Fetched fetched =
        Fetch(market.ShopHttpsUrl("shop 旺铺", "/search.htm?&pageNum=" + std::to_string(number)),
              Trusting(market.AuthorityFile()));
    EXPECT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
    return fetched.body;
  };
  const std::string denied = page(1);
  EXPECT_TRUE(Holds(Element(denied, "title"), AccessDeniedMarker()));
  EXPECT_TRUE(Holds(Element(denied, "h1"), AccessDeniedMarker()));
  // The deny config's page tells by its config alone: no heading, no such title.
  const std::string deny_action = page(2);
  EXPECT_FALSE(Holds(Element(deny_action, "title"), AccessDeniedMarker()));
  EXPECT_EQ(Element(deny_action, "h1"), "");
}

}  // namespace
}  // namespace market
