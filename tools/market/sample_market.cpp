/*
 * Builds the whole sample market. Start first prepares TLS when https is on, then registers every
 * route on the main server, starts it, and only then starts the shop servers. The shops share the
 * main server's TLS context and a single StrictPages object. Start is expected to run once; any
 * failure leaves its reason in Failure().
 */
#include "market/sample_market.h"

#include <utility>

#include "market/fault_routes.h"
#include "market/image_routes.h"
#include "market/item_pages.h"
#include "market/item_service.h"
#include "market/pages.h"
#include "market/script_shop.h"
#include "market/strict_pages.h"
#include "market/tls_authority.h"

namespace market {

SampleMarket::SampleMarket(MarketConfig config) : config_(std::move(config)) {}

SampleMarket::~SampleMarket() {
  // The hosts stop before the authority's folder goes.
  shops_.clear();
  main_.Stop();
}

bool SampleMarket::Start(std::uint16_t port) {
  // TLS is set up before the routes, because main_ must have TLS enabled before it starts
  // listening.
  if (config_.https && !StartTls()) {
    return false;
  }
  // One StrictPages object is shared by the item pages and every shop; it is null in lenient mode.
  const auto strict =
      config_.https ? std::make_shared<const StrictPages>(config_.strict, main_) : nullptr;
  if (strict) {
    StrictPages::AddHostRoutes(main_);
    StrictPages::AddLoginRoutes(main_);
  }
  AddPageRoutes(main_);
  AddFaultRoutes(main_);
  AddItemServiceRoutes(main_, SampleCredentials(),
                       config_.https ? GatewayRules::kStrict : GatewayRules::kLenient);
  AddItemPageRoutes(main_, strict);
  AddImageRoutes(main_, config_.image_latency);
  // Every route is added before Start.
  if (!main_.Start(port)) {
    failure_ = "cannot listen on 127.0.0.1:" + std::to_string(port);
    return false;
  }
  // The shops start only after the main server listens; any failure there is not reported through
  // failure_.
  shops_ = StartSampleShops(config_.shop_pages, config_.shop_latency, tls_, strict);
  if (config_.notice_shop) StartNoticeShop(shops_, config_.shop_latency, tls_, strict);
  // The script shop needs strict pages, so --script-shop without --https adds nothing.
  if (config_.script_shop && strict) {
    StartScriptShop(shops_, main_, config_.shop_latency, tls_, strict);
  }
  return true;
}

bool SampleMarket::StartTls() {
  const auto credentials = MakeTlsCredentials();
  // The unrelated authority is made only when wrong_authority asks for it.
  const auto wrong = config_.wrong_authority ? MakeUnrelatedAuthorityPem() : std::nullopt;
  if (!credentials || (config_.wrong_authority && !wrong)) {
    failure_ = "cannot make the certificates";
    return false;
  }
  tls_ = TlsServerContext::FromPem(credentials->certificate_pem, credentials->key_pem);
  if (!tls_) {
    failure_ = "cannot make the certificates";
    return false;
  }
  // An empty authority_folder gets a fresh temporary folder, as the --authority-folder help says.
  folder_ = std::make_unique<AuthorityFolder>(config_.authority_folder);
  const auto written = folder_->Write(kAuthorityFile, credentials->authority_pem);
  const auto wrong_written =
      wrong ? folder_->Write(kWrongAuthorityFile, *wrong) : std::optional<std::filesystem::path>();
  if (!written || (wrong && !wrong_written)) {
    failure_ = "cannot write the authority's certificate";
    return false;
  }
  authority_file_ = *written;
  // An empty path means no wrong authority was written; main tests for this with empty().
  wrong_authority_file_ = wrong_written.value_or(std::filesystem::path());
  main_.EnableTls(tls_);
  return true;
}

std::string SampleMarket::Failure() const { return failure_; }

Server& SampleMarket::Main() { return main_; }

const Server& SampleMarket::Main() const { return main_; }

const std::vector<SampleShop>& SampleMarket::Shops() const { return shops_; }

const SampleShop* SampleMarket::FindShop(std::string_view label) const {
  for (const SampleShop& shop : shops_) {
    if (shop.label == label) return &shop;
  }
  return nullptr;
}

std::string SampleMarket::StartUrl(const Server& host) const {
  // Shops and the main server are reached over https in strict mode and over http otherwise.
  return config_.https ? host.SecureBaseUrl() : host.BaseUrl();
}

bool SampleMarket::Strict() const { return config_.https; }

const std::filesystem::path& SampleMarket::AuthorityFile() const { return authority_file_; }

const std::filesystem::path& SampleMarket::WrongAuthorityFile() const {
  return wrong_authority_file_;
}

}  // namespace market
