#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "market/sample_market.h"
#include "temp_folder.h"

namespace net {

// The strict sample market in-process (MarketConfig::https), its authority's
// certificate and a wrong one (an authority that signed nothing here) in the
// test's own folder. https and plain http share each host's port. Beside the
// usual shops it runs the notice shop (market::kNoticeShopLabel,
// "notice-shop 普通"), whose notice and item titles say 访问被拒绝; the item
// page of market::kDeniedWordsItemId (notice_shop_items.h) on the main host
// carries those words in its title and heading. The script shop
// (market::kScriptShopLabel, "script-shop 新版", script_shop.h) serves pages a
// script fills from its JSON, and its search behind the login.
class StrictMarket {
 public:
  explicit StrictMarket(market::StrictOptions options = {});

  // False when the market could not start; the test should stop there.
  bool Started() const;

  std::string HttpsUrl(std::string_view path) const;  // on the main host
  std::string PlainUrl(std::string_view path) const;
  // On the shop with this label ("shop 普通", "login-shop 旺铺", …; sample_shops.h).
  std::string ShopHttpsUrl(std::string_view label, std::string_view path) const;
  std::string ShopPlainUrl(std::string_view label, std::string_view path) const;

  std::string AuthorityFile() const;
  std::string WrongAuthorityFile() const;

  market::SampleMarket& Market();

 private:
  const market::Server& ShopHost(std::string_view label) const;

  app::TempFolder folder_;
  market::SampleMarket market_;
  bool started_ = false;
};

// A StrictMarket with the default options for each test.
class StrictMarketTest : public ::testing::Test {
 protected:
  void SetUp() override;

  StrictMarket market_;
};

}  // namespace net
