// What came back, told from the final address, the status and the body: the
// shapes below are those the marketplace serves an anonymous scanner today.
#include "collect/answer_kind.h"

#include <string>

#include <gtest/gtest.h>

#include "common/encoding.h"

using namespace common::literals;

namespace collect {
namespace {

// The address asked for in every table case; a case with an empty final_address was not
// redirected.
constexpr const char* kShop = "https://shop123.taobao.com/search.htm?search=y";
constexpr const char* kLoginHost = "login.taobao.com";

// One table row: the answer as the fetch gives it, and the kind ClassifyAnswer must tell from it.
struct AnswerCase {
  const char* name;
  std::string final_address;  // empty: the address asked for
  int status;
  std::string body;  // UTF-8; the page text is its GBK form
  AnswerKind kind;
  // Cases with no fetch failure leave this as kNone. A truncated fetch is a network failure only
  // when its body is empty; with the result page as its body it counts as a page.
  net::FetchFailureKind failure = net::FetchFailureKind::kNone;
};

// A result count plus one item link. Several cases reuse it as a body to show that scannable
// content wins, such as the page whose shop notice says access is denied.
const std::string kResultPage =
    "<div class=\"search-result\">共搜索到<span> 25 </span>个符合条件的商品。</div>"
    "<a href=\"//item.taobao.com/item.htm?id=520000000001\">宝贝</a>";

// Cases worth noting: the words "access denied" in a notice, a title or the body alone leave a
// page a page. A 404 with a body is still a page, while a 403 without items is a denial. "login"
// and "deny" count only as the value of "action": under "next_action" or another key they mean
// nothing.
const AnswerCase kCases[] = {
    // Login walls.
    {"RedirectedToTheLoginHost",
     "https://login.taobao.com/member/login.jhtml?redirectURL=https%3A%2F%2Fshop123.taobao.com%2F",
     200, "<html><title>淘宝网 - 淘！我喜欢</title><form id=\"login-form\"></form></html>",
     AnswerKind::kLoginWall},
    {"RedirectedToAHavanaoneLoginPath",
     "https://127.0.0.1:8443/havanaone/login/login.htm?bizName=taobao&redirectURL=x", 200,
     "<html><body><div id=\"login\"></div></body></html>", AnswerKind::kLoginWall},
    {"ConfigSaysLogin", "", 200,
     "<script>window._config_ = {\"action\":\"login\",\"HOST\":\"s.taobao.com\","
     "\"url\":\"https://login.taobao.com/member/login.jhtml\"};</script>",
     AnswerKind::kLoginWall},
    {"JsonSaysLoginWithSpaces", "", 200, "{\"action\" : \"login\", \"code\": 401}",
     AnswerKind::kLoginWall},
    {"Rgv587AnswerLeadingToTheLoginPage", "", 200,
     "{\"api\":\"mtop.taobao.shop.simple.item.fetch\",\"data\":{\"url\":\"https:\\/\\/"
     "login.taobao.com\\/havanaone\\/login\\/login.htm?bizName=taobao\"},"
     "\"ret\":[\"FAIL_SYS_USER_VALIDATE:RGV587_ERROR::SM::哎哟喂,被挤爆啦,请稍后重试\"]}",
     AnswerKind::kLoginWall},
    // Challenges.
    {"RedirectedToThePunishPathWithoutMarkersInTheBody",
     "https://shop123.taobao.com//_____tmd_____/punish?x5secdata=xd4f&x5step=1", 200,
     "<html><head><script src=\"//g.alicdn.com/sd/punish/1.0/punish.js\"></script></head>"
     "<body></body></html>",
     AnswerKind::kChallenge},
    {"SliderPage", "", 200,
     "<form action=\"/_____tmd_____/punish?x5step=2\"><div id=\"nc_1_wrapper\"></div></form>",
     AnswerKind::kChallenge},
    {"SliderElementAlone", "", 200, "<div id=\"nc_1_wrapper\" class=\"nc_wrapper\"></div>",
     AnswerKind::kChallenge},
    {"ConfigSaysCaptcha", "", 200,
     "<script>window._config_ = {\"action\":\"captcha\",\"HOST\":\"s.taobao.com\","
     "\"url\":\"/_____tmd_____/punish\"};</script>",
     AnswerKind::kChallenge},
    {"X5secdataAlone", "", 200, "{\"x5secdata\":\"5f2e1a9c\"}", AnswerKind::kChallenge},
    {"Rgv587FlagAnswer", "", 200,
     "{\"rgv587_flag\":\"sm\",\"url\":\"https://sec.taobao.com/query.htm?action=QueryAction\"}",
     AnswerKind::kChallenge},
    {"Rgv587ErrorToThePunishPage", "", 200,
     "{\"data\":{\"url\":\"https://h5api.m.taobao.com//h5/x/1.0/_____tmd_____/punish\"},"
     "\"ret\":[\"FAIL_SYS_USER_VALIDATE:RGV587_ERROR::SM\"]}",
     AnswerKind::kChallenge},
    {"RedirectedToBixi", "https://bixi.alicdn.com/punish/punish:resource:template:x.html", 200,
     "<html></html>", AnswerKind::kChallenge},
    // Denials.
    {"ConfigSaysDeny", "", 200,
     "<script>window._config_ = {\"action\":\"deny\",\"HOST\":\"s.taobao.com\"};</script>",
     AnswerKind::kDenial},
    {"AccessDeniedTitle", "", 200,
     "<html><head><title>访问被拒绝</title></head><body><p>请稍后再试</p></body></html>",
     AnswerKind::kDenial},
    {"AccessDeniedHeading", "", 200, "<html><body><h1>抱歉！您的访问被拒绝</h1></body></html>",
     AnswerKind::kDenial},
    {"ForbiddenWithoutItems", "", 403, "<html><body>403 Forbidden</body></html>",
     AnswerKind::kDenial},
    // Pages to scan, even where the words appear.
    {"ResultPage", "", 200, kResultPage, AnswerKind::kPage},
    {"ShopNoticeSaysAccessDenied", "", 200, "<h1>本店公告：盗图者访问被拒绝</h1>" + kResultPage,
     AnswerKind::kPage},
    {"ItemTitleSaysAccessDenied", "", 200,
     "<title>访问被拒绝 同款T恤</title><script>var g_config = {itemId:\"520000000001\", };"
     "</script>",
     AnswerKind::kPage},
    {"WordsInTheBodyAlone", "", 200, "<p>访问被拒绝 access denied</p>", AnswerKind::kPage},
    {"EmptyPage", "", 200, "", AnswerKind::kPage},
    {"ErrorPageWithABody", "", 404, "Error 404", AnswerKind::kPage},
    {"SameHostAsTheLoginHost", "", 200, kResultPage, AnswerKind::kPage},
    {"ActionWordInAnotherKey", "", 200, "{\"next_action\":\"login\",\"x\":\"deny\"}",
     AnswerKind::kPage},
    // Nothing came.
    {"Refused", "", 0, "", AnswerKind::kNetworkFailure, net::FetchFailureKind::kRefused},
    {"Truncated", "", 200, "", AnswerKind::kNetworkFailure, net::FetchFailureKind::kTruncated},
    {"TruncatedWithABody", "", 200, kResultPage, AnswerKind::kPage,
     net::FetchFailureKind::kTruncated},
};

// Runs TellsWhatCameBack once for each row of kCases.
class AnswerKindTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerKindTest, TellsWhatCameBack) {
  const AnswerCase& c = GetParam();
  // The page text reaches ClassifyAnswer in GBK, so the UTF-8 literals are converted first.
  const std::string text = common::Utf8ToGbk(c.body);
  // An empty final address stands for no redirect: request and final address are both kShop, so
  // only the status, the failure and the body decide.
  EXPECT_EQ(ClassifyAnswer({.requested_address = kShop,
                            .final_address = c.final_address.empty() ? kShop : c.final_address,
                            .status = c.status,
                            .failure = c.failure,
                            .page_text = text},
                           kLoginHost),
            c.kind);
}

// Names each instance by its case name; gtest accepts only letters, digits and underscores here,
// hence the CamelCase names.
INSTANTIATE_TEST_SUITE_P(Shapes, AnswerKindTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AnswerCase>& row) {
                           return std::string(row.param.name);
                         });

// The configured sign-in host counts when a redirect led there, but a page
// asked for on that host itself (the sample market serves both) is a page.
TEST(AnswerKindTest, TheConfiguredLoginHostCountsOnlyAfterARedirect) {
  // The configured sign-in host, given here without a scheme.
  const std::string market = "127.0.0.1:8080";
  const std::string page = common::Utf8ToGbk(kResultPage);
  EXPECT_EQ(ClassifyAnswer({.requested_address = "http://127.0.0.1:8081/search.htm",
                            .final_address = "http://127.0.0.1:8080/member/signin",
                            .status = 200,
                            .page_text = "<form></form>"},
                           "http://" + market),
            AnswerKind::kLoginWall);
  // Asked for and answered on the configured host itself, with no redirect, so the result page
  // counts as a page.
  EXPECT_EQ(ClassifyAnswer({.requested_address = "http://127.0.0.1:8080/item.htm?id=1",
                            .final_address = "http://127.0.0.1:8080/item.htm?id=1",
                            .status = 200,
                            .page_text = page},
                           market),
            AnswerKind::kPage);
}

}  // namespace
}  // namespace collect
