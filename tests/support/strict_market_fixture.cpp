/*
 * Runs the strict sample market for tests in a fresh temporary folder and starts it in the
 * constructor. Whether the start succeeded is recorded, so a fixture's SetUp can stop the test.
 * The URL helpers join a host's base address with a path. The shop helpers look up the shop by its
 * label, and for an unknown label they record a test failure and fall back to the main host.
 * Member order matters: folder_ is built before market_, whose config takes the folder's path.
 */
#include "strict_market_fixture.h"

#include <utility>

namespace net {
namespace {

// Every strict market gets https, the wrong-authority certificate, the notice shop and the script
// shop; the caller's strict options are kept as given.
market::MarketConfig StrictConfig(const std::filesystem::path& folder,
                                  market::StrictOptions options) {
  market::MarketConfig config;
  config.https = true;
  config.authority_folder = folder;
  config.wrong_authority = true;
  config.strict = std::move(options);
  config.notice_shop = true;
  config.script_shop = true;
  return config;
}

}  // namespace

StrictMarket::StrictMarket(market::StrictOptions options)
    : market_(StrictConfig(folder_.Path(), std::move(options))) {
  // A failed start is reported with the market's failure text but does not throw, so the object
  // still exists and StrictMarketTest::SetUp can stop the test.
  started_ = market_.Start();
  EXPECT_TRUE(started_) << market_.Failure();
}

bool StrictMarket::Started() const { return started_; }

// The path is appended to the base address as given, with no separator added.
std::string StrictMarket::HttpsUrl(std::string_view path) const {
  return market_.Main().SecureBaseUrl() + std::string(path);
}

std::string StrictMarket::PlainUrl(std::string_view path) const {
  return market_.Main().BaseUrl() + std::string(path);
}

std::string StrictMarket::ShopHttpsUrl(std::string_view label, std::string_view path) const {
  return ShopHost(label).SecureBaseUrl() + std::string(path);
}

std::string StrictMarket::ShopPlainUrl(std::string_view label, std::string_view path) const {
  return ShopHost(label).BaseUrl() + std::string(path);
}

std::string StrictMarket::AuthorityFile() const { return market_.AuthorityFile().string(); }

std::string StrictMarket::WrongAuthorityFile() const {
  return market_.WrongAuthorityFile().string();
}

market::SampleMarket& StrictMarket::Market() { return market_; }

const market::Server& StrictMarket::ShopHost(std::string_view label) const {
  const market::SampleShop* shop = market_.FindShop(label);
  EXPECT_NE(shop, nullptr) << "no shop " << label;
  // The main host stands in, so a wrong label fails the test, not the process.
  return shop != nullptr ? *shop->server : market_.Main();
}

// ASSERT_TRUE in SetUp skips the test body when the market did not start.
void StrictMarketTest::SetUp() { ASSERT_TRUE(market_.Started()); }

}  // namespace net
