#include "market/sample_shops.h"

#include <cstdint>
#include <utility>

#include "common/encoding.h"
#include "market/item_catalog.h"
#include "market/shop.h"
#include "market/shop_pages.h"
#include "market/strict_pages.h"

namespace market {
namespace {

constexpr int kItemsPerPage = 10;

// What a strict market's shops share; both empty for the plain market's.
struct ShopHosting {
  std::shared_ptr<const TlsServerContext> tls;
  std::shared_ptr<const StrictPages> strict;
};

void StartShop(std::vector<SampleShop>& shops, const ShopHosting& hosting, std::string label,
               Shop shop) {
  auto server = std::make_unique<Server>();
  if (hosting.tls) server->EnableTls(hosting.tls);
  if (hosting.strict) StrictPages::AddHostRoutes(*server);
  AddShopRoutes(*server, std::move(shop), hosting.strict);
  if (server->Start()) shops.push_back({std::move(label), std::move(server)});
}

std::vector<ShopItem> Listed(const std::vector<CatalogItem>& items) {
  std::vector<ShopItem> listed;
  for (const CatalogItem& item : items) {
    listed.push_back(
        {.id = item.num_iid, .name = common::Utf8ToGbk(item.title), .price = item.price});
  }
  return listed;
}

}  // namespace

std::vector<SampleShop> StartSampleShops(int pages, std::chrono::milliseconds latency,
                                         std::shared_ptr<const TlsServerContext> tls,
                                         std::shared_ptr<const StrictPages> strict) {
  const ShopHosting hosting{std::move(tls), std::move(strict)};
  std::vector<SampleShop> shops;
  Shop shop;
  shop.item_count = pages > 0 ? pages * kItemsPerPage - kItemsPerPage / 2 : 0;
  shop.items_per_page = kItemsPerPage;
  shop.latency = latency;
  for (const ShopLayout layout : kShopLayouts) {
    shop.layout = layout;
    shop.first_item_id = 520000000001 + static_cast<std::int64_t>(layout) * 1000000;
    StartShop(shops, hosting, "shop " + std::string(LayoutName(layout)), shop);
  }
  shop.layout = ShopLayout::kWangpu;
  shop.first_item_id = 525000000001;
  shop.login_only = true;
  StartShop(shops, hosting, "login-shop " + std::string(LayoutName(shop.layout)), shop);

  // A shop whose items the item service answers for, so a collected list can be
  // turned into a package.
  Shop catalog_shop;
  catalog_shop.name = "样品目录店";
  catalog_shop.items_per_page = kItemsPerPage;
  catalog_shop.latency = latency;
  catalog_shop.listed_items = Listed(ItemCatalog());
  catalog_shop.item_count = static_cast<int>(catalog_shop.listed_items.size());
  StartShop(shops, hosting, "catalog-shop " + std::string(LayoutName(catalog_shop.layout)),
            catalog_shop);
  return shops;
}

void StartNoticeShop(std::vector<SampleShop>& shops, std::chrono::milliseconds latency,
                     std::shared_ptr<const TlsServerContext> tls,
                     std::shared_ptr<const StrictPages> strict) {
  Shop shop;
  shop.name = "原创设计小店";
  shop.notice = kShopNotice;
  shop.items_per_page = kItemsPerPage;
  shop.latency = latency;
  shop.listed_items = Listed(UnlistedItems());
  shop.item_count = static_cast<int>(shop.listed_items.size());
  StartShop(shops, {std::move(tls), std::move(strict)}, kNoticeShopLabel, std::move(shop));
}

}  // namespace market
