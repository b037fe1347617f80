#include "market/shop.h"

#include <algorithm>
#include <iterator>

#include "common/encoding.h"

namespace market {
namespace {

ShopItem ItemAt(const Shop& shop, int index) {
  if (static_cast<std::size_t>(index) < shop.listed_items.size()) return shop.listed_items[index];
  static constexpr const char* kProducts[] = {
      "夏季新款纯棉短袖T恤 男女同款", "韩版修身弹力牛仔裤",
      "真皮商务手提包 大容量",        "加厚珊瑚绒四件套",
      "不锈钢保温杯 500ml",           "儿童益智积木玩具 100粒",
  };
  constexpr int kProductCount = static_cast<int>(std::size(kProducts));
  ShopItem item;
  item.id = std::to_string(shop.first_item_id + index);
  item.name = common::Utf8ToGbk("宝贝" + std::to_string(index + 1) + "号 " +
                                kProducts[index % kProductCount]);
  item.price = std::to_string(19 + (index * 37) % 480) + "." + std::to_string(index % 10) + "0";
  return item;
}

}  // namespace

std::string_view LayoutName(ShopLayout layout) {
  switch (layout) {
    case ShopLayout::kPlain:
      return "普通";
    case ShopLayout::kWangpu:
      return "旺铺";
    case ShopLayout::kShopStreet:
      return "店铺街";
    case ShopLayout::kNewTmall:
      return "新天猫";
  }
  return {};
}

int PageCount(const Shop& shop) {
  if (shop.item_count <= 0 || shop.items_per_page <= 0) return 0;
  return (shop.item_count + shop.items_per_page - 1) / shop.items_per_page;
}

std::vector<ShopItem> ItemsOnPage(const Shop& shop, int page) {
  std::vector<ShopItem> items;
  if (page < 1 || page > PageCount(shop)) return items;
  const int first = (page - 1) * shop.items_per_page;
  const int last = std::min(first + shop.items_per_page, shop.item_count);
  for (int index = first; index < last; ++index) items.push_back(ItemAt(shop, index));
  return items;
}

}  // namespace market
