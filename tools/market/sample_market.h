#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "market/authority_folder.h"
#include "market/sample_shops.h"
#include "market/server.h"
#include "market/strict_options.h"

namespace market {

// How the whole sample marketplace runs.
struct MarketConfig {
  int shop_pages = 3;
  std::chrono::milliseconds shop_latency{0};
  std::chrono::milliseconds image_latency{0};

  // The strict market: every host also speaks https on its port, with a
  // certificate from an authority made at start, whose certificate goes to
  // kAuthorityFile in `authority_folder` (empty: a fresh temporary folder that
  // goes when the market does). Pages follow `strict` (strict_pages.h), the
  // gateway GatewayRules::kStrict. Off, the market is the plain one.
  bool https = false;
  std::filesystem::path authority_folder{};
  // Also writes kWrongAuthorityFile: an authority that signed nothing here.
  bool wrong_authority = false;
  StrictOptions strict{};
  // Also starts the notice shop (kNoticeShopLabel, sample_shops.h), after the
  // others, so nothing that lists the shops or the catalog sees it unasked.
  bool notice_shop = false;
  // In the strict market, also starts the script shop (kScriptShopLabel,
  // script_shop.h), last.
  bool script_shop = false;
};

inline constexpr const char* kAuthorityFile = "ca.pem";
inline constexpr const char* kWrongAuthorityFile = "wrong-ca.pem";

// The sample marketplace: the main host (pages, faults, the item service, item
// pages and images) and the sample shops, each on its own port of 127.0.0.1.
class SampleMarket {
 public:
  explicit SampleMarket(MarketConfig config = {});
  ~SampleMarket();
  SampleMarket(const SampleMarket&) = delete;
  SampleMarket& operator=(const SampleMarket&) = delete;

  // The main host on `port` (0: any free port), then the shops. False, with
  // Failure() saying why, when the main host or the strict market's
  // certificates could not start; shops that could not start are left out.
  bool Start(std::uint16_t port = 0);
  std::string Failure() const;

  Server& Main();
  const Server& Main() const;
  const std::vector<SampleShop>& Shops() const;
  // The shop with this label (sample_shops.h); nullptr when there is none.
  const SampleShop* FindShop(std::string_view label) const;
  // The address a client starts from on a host: https in the strict market.
  std::string StartUrl(const Server& host) const;

  bool Strict() const;
  // Empty in the plain market; WrongAuthorityFile also unless asked for.
  const std::filesystem::path& AuthorityFile() const;
  const std::filesystem::path& WrongAuthorityFile() const;

 private:
  bool StartTls();

  MarketConfig config_;
  std::unique_ptr<AuthorityFolder> folder_;
  std::filesystem::path authority_file_;
  std::filesystem::path wrong_authority_file_;
  std::string failure_;
  std::shared_ptr<const TlsServerContext> tls_;
  Server main_;
  std::vector<SampleShop> shops_;
};

}  // namespace market
