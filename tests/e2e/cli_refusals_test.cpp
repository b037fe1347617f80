// itempack-cli collect against the strict sample market when the marketplace
// does not send the page asked for: its sign-in page, a challenge or a denial
// in each form it serves today, and pages whose own words say 访问被拒绝.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/list/item_list_row.h"
#include "app/whole_file.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "list_file_rows.h"
#include "market/notice_shop_items.h"
#include "market/sample_market.h"
#include "market/sample_shops.h"
#include "market/shop.h"
#include "market/shop_pages.h"
#include "market/strict_options.h"
#include "strict_market_fixture.h"

namespace e2e {
namespace {

using market::Challenge;
using testing::Each;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr const char* kLoginLine = "  需要登录：请先点击“登录”，登录后再添加\n";
constexpr const char* kSignInFirst =
    "itempack-cli: collect: sign in first (登录 in the desktop app, or the marketplace's sign-in "
    "cookies in the cookie jar, cookies.txt) for ";

// Tests never ask fast enough to meet the rate rule.
market::StrictOptions Patient() {
  market::StrictOptions options;
  options.verify_after = 1000;
  return options;
}

market::StrictOptions Forcing(Challenge kind, int page) {
  market::StrictOptions options = Patient();
  options.forced = {{.page = page, .times = 9, .kind = kind}};
  return options;
}

market::StrictOptions Walled(std::vector<int> pages) {
  market::StrictOptions options = Patient();
  options.login_wall.pages = std::move(pages);
  return options;
}

std::string HostOf(const market::Server& server) {
  return "127.0.0.1:" + std::to_string(server.Port());
}

std::string LastLine(const std::string& text) {
  if (text.size() < 2) return text;
  return text.substr(text.rfind('\n', text.size() - 2) + 1);
}

class CliRefusalsTest : public CliTest {
 protected:
  // Collect trusts the market's authority; its main host serves item pages and sign-in.
  void WriteEndpoints(net::StrictMarket& market) const {
    const std::string main = HostOf(market.Market().Main());
    std::filesystem::create_directories(home_ / "options");
    app::WriteFileBytes(home_ / "options" / "options.ini",
                        "[ENDPOINTS]\r\nitem_host=" + main + "\r\nlogin_host=https://" + main +
                            "\r\nca_file=" + market.AuthorityFile() + "\r\n");
  }

  CliResult Collect(const std::string& mode, const std::string& address) const {
    return RunCli(
        {"collect", "--mode", mode, "--verification-wait", "0", "--list", list_.string(), address},
        home_);
  }

  std::string ShopAddress(net::StrictMarket& market, const char* label = "shop 普通") const {
    const auto* shop = market.Market().FindShop(label);
    EXPECT_NE(shop, nullptr) << label;
    return shop == nullptr ? "https://127.0.0.1:1/" : "https://" + HostOf(*shop->server) + "/";
  }

  std::filesystem::path list_ = home_ / "list.txt";
};

// Every form on the first page of a shop, and on a list: one line that says
// what happened, no row, and an end line that names the kind; nothing else is
// said about the address.
TEST_F(CliRefusalsTest, EachFormOfTheFirstPageIsNamed) {
  struct Case {
    const char* name;
    market::StrictOptions options;
    std::string line;
    std::string end;  // the end line's start, before the address
  };
  const std::string refused = "itempack-cli: collect: pages still refused access: 1 page from ";
  const std::string challenged =
      "itempack-cli: collect: pages still asked for verification: 1 page from ";
  const Case cases[] = {
      {"login redirect", Walled({1}), kLoginLine, kSignInFirst},
      {"login action", Forcing(Challenge::kLoginAction, 1), kLoginLine, kSignInFirst},
      {"deny action", Forcing(Challenge::kDenyAction, 1), "  宝贝列表访问被拒绝，请稍后再试！\n",
       refused},
      {"access denied page", Forcing(Challenge::kAccessDenied, 1),
       "  宝贝列表访问被拒绝，请稍后再试！\n", refused},
      {"punish redirect", Forcing(Challenge::kPunishRedirect, 1),
       "  宝贝列表需要验证，请稍后再试！\n", challenged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net::StrictMarket market(c.options);
    ASSERT_TRUE(market.Started());
    WriteEndpoints(market);
    const std::string shop = ShopAddress(market);
    for (const auto& [mode, address] :
         {std::pair<std::string, std::string>{"shop", shop},
          {"list", shop + "category-" + std::string(market::kShopCategoryKey) + ".htm"}}) {
      SCOPED_TRACE(mode);
      std::filesystem::remove(list_);
      const auto result = Collect(mode, address);
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_THAT(result.err, HasSubstr(c.line));
      EXPECT_THAT(result.err, Not(HasSubstr("未识别到宝贝")));
      EXPECT_EQ(LastLine(result.err), c.end + address + "\n");
      EXPECT_THAT(ReadListFileRows(list_), IsEmpty());
    }
  }
}

// A sign-in page on a later result page ends the scan there: the rows read
// are kept, the sign-in line comes once, and signing in (the shop's login
// cookie in the cookie jar) opens every page.
TEST_F(CliRefusalsTest, ALoginWallOnAResultPageKeepsTheRowsAndSigningInOpensIt) {
  net::StrictMarket market(Walled({2, 3}));
  ASSERT_TRUE(market.Started());
  WriteEndpoints(market);
  const std::string shop = ShopAddress(market);
  const market::Shop sample{.layout = market::ShopLayout::kPlain};

  const auto walled = Collect("shop", shop);
  EXPECT_EQ(walled.exit_code, 1);
  EXPECT_THAT(ReadListFileRows(list_), SizeIs(market::ItemsOnPage(sample, 1).size()));
  std::size_t said = 0;
  for (std::size_t at = 0; (at = walled.err.find(kLoginLine, at)) != std::string::npos; ++at) {
    ++said;
  }
  EXPECT_EQ(said, 1u) << walled.err;
  EXPECT_THAT(walled.err, HasSubstr("页没有读取成功（需要登录）\n"));
  EXPECT_EQ(LastLine(walled.err), kSignInFirst + shop + "\n");

  // As a sign-in in the desktop app would: the shop's login cookie goes to the jar.
  const auto signed_in = RunCli({"fetch", shop + std::string(market::kLoginPath).substr(1)}, home_);
  ASSERT_EQ(signed_in.exit_code, 0) << signed_in.err;
  std::filesystem::remove(list_);
  const auto open = Collect("shop", shop);
  EXPECT_EQ(open.exit_code, 0) << open.err;
  EXPECT_THAT(open.err, Not(HasSubstr("需要登录")));
  EXPECT_THAT(ReadListFileRows(list_), SizeIs(static_cast<std::size_t>(sample.item_count)));
}

// Refused result pages are asked for again, as verification pages are, then counted.
TEST_F(CliRefusalsTest, ARefusedResultPageIsAskedForAgainThenCounted) {
  net::StrictMarket market(Forcing(Challenge::kDenyAction, 2));
  ASSERT_TRUE(market.Started());
  WriteEndpoints(market);
  const std::string shop = ShopAddress(market);

  const auto result = Collect("shop", shop);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, HasSubstr("  第 2 页访问被拒绝，稍后重试\n"));
  EXPECT_THAT(result.err, HasSubstr("  第 2 页没有读取成功\n"));
  EXPECT_THAT(result.err, HasSubstr("  共有 1 页没有读取成功\n"));
  EXPECT_EQ(LastLine(result.err),
            "itempack-cli: collect: pages still refused access: 1 page from " + shop + "\n");
}

// A typed item whose page is refused in each form adds nothing and says why.
TEST_F(CliRefusalsTest, EachFormOfAnItemPageIsNamed) {
  struct Case {
    Challenge kind;
    std::string line;
  };
  const Case cases[] = {
      {Challenge::kLoginRedirect, kLoginLine},
      {Challenge::kLoginAction, kLoginLine},
      {Challenge::kDenyAction, "  宝贝页面访问被拒绝，未添加！\n"},
      {Challenge::kPunishRedirect, "  宝贝页面需要验证，未添加！\n"},
      {Challenge::kSlider, "  宝贝页面需要验证，未添加！\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(market::ChallengeName(c.kind)));
    net::StrictMarket market(Forcing(c.kind, market::kItemPages));
    ASSERT_TRUE(market.Started());
    WriteEndpoints(market);
    std::filesystem::remove(list_);
    const std::string item =
        "https://" + HostOf(market.Market().Main()) + "/item.htm?id=" + market::kDeniedWordsItemId;
    const auto result = Collect("single", item);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, HasSubstr(c.line));
    EXPECT_THAT(ReadListFileRows(list_), IsEmpty());
  }
}

// Titles and a shop notice that say 访问被拒绝 are ordinary pages: every item is collected.
TEST_F(CliRefusalsTest, PagesWhoseOwnWordsSayAccessDeniedAreCollected) {
  net::StrictMarket market(Patient());
  ASSERT_TRUE(market.Started());
  WriteEndpoints(market);
  const std::string words = common::Utf8ToGbk("访问被拒绝");

  const auto shop = Collect("shop", ShopAddress(market, market::kNoticeShopLabel));
  EXPECT_EQ(shop.exit_code, 0) << shop.err;
  const auto rows = ReadListFileRows(list_);
  EXPECT_THAT(rows, SizeIs(market::NoticeShopItems().size()));
  for (const auto& row : rows) EXPECT_THAT(row[app::kNameColumn], HasSubstr(words));

  std::filesystem::remove(list_);
  const auto item = Collect("single", "https://" + HostOf(market.Market().Main()) +
                                          "/item.htm?id=" + market::kDeniedWordsItemId);
  EXPECT_EQ(item.exit_code, 0) << item.err;
  const auto added = ReadListFileRows(list_);
  ASSERT_THAT(added, SizeIs(1u));
  EXPECT_EQ(added[0][app::kIdColumn], market::kDeniedWordsItemId);
  EXPECT_THAT(added[0][app::kNameColumn], HasSubstr(words));
}

}  // namespace
}  // namespace e2e
