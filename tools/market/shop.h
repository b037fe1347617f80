#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "market/request.h"

namespace market {

// The four result page layouts shops use.
enum class ShopLayout {
  kPlain,       // 普通
  kWangpu,      // 旺铺
  kShopStreet,  // 店铺街
  kNewTmall,    // 新天猫
};

inline constexpr ShopLayout kShopLayouts[] = {ShopLayout::kPlain, ShopLayout::kWangpu,
                                              ShopLayout::kShopStreet, ShopLayout::kNewTmall};

// "普通", "旺铺", "店铺街", "新天猫" in UTF-8 (for people and test names).
std::string_view LayoutName(ShopLayout layout);

struct ShopItem {
  std::string id;
  std::string name;   // GBK
  std::string price;  // "128.00"
};

// One sample shop. A shop page's address is "http://" + host + path, so a shop
// is its host:port: each shop is served by a market::Server of its own.
struct Shop {
  std::string name = "样品小店";  // UTF-8; its pages carry it in GBK
  // A shop notice its pages carry (UTF-8; they carry it in GBK); empty: none.
  std::string notice{};
  ShopLayout layout = ShopLayout::kPlain;
  int item_count = 25;
  int items_per_page = 10;
  std::int64_t first_item_id = 520000000001;
  // Waits this long before answering each result page.
  std::chrono::milliseconds latency{0};
  // Lists nothing to a visitor without the login cookie (shop_pages.h).
  bool login_only = false;
  // Called on the connection's thread before a result page is answered; a test
  // can hold a page here until it lets it go.
  std::function<void(const Request&)> before_page{};
  // When not empty, the shop lists these items (item_count of them) instead of
  // generated ones: the catalog shop lists items the item service knows.
  std::vector<ShopItem> listed_items{};
};

// Result pages: item_count / items_per_page, rounded up.
int PageCount(const Shop& shop);

// The items of a result page (1-based); none outside the pages.
std::vector<ShopItem> ItemsOnPage(const Shop& shop, int page);

}  // namespace market
