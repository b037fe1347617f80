/*
 * Builds the notice shop's 12 catalog items from 4 product templates, taken in turn, so each
 * template gives 3 items that differ by a letter.
 */
#include "market/notice_shop_items.h"

#include <array>
#include <string>

#include "market/catalog_builder.h"

namespace market {
namespace {

constexpr int kItemCount = 12;

struct Product {
  const char* title;
  const char* cid;
};

constexpr std::array<Product, 4> kProducts = {{
    {"创意门牌 访问被拒绝 办公室亚克力标识牌 门贴", "50016435"},
    {"访问被拒绝 程序员文字T恤 纯棉短袖 男女同款", "50000436"},
    {"防盗图警示贴纸 访问被拒绝 车贴 反光贴", "50016435"},
    {"访问被拒绝 趣味马克杯 陶瓷水杯 办公室杯子", "50016434"},
}};

CatalogItem NoticeShopItem(int n) {
  // n % 4 picks the template, so n = 5 uses the second one.
  const Product& product = kProducts[static_cast<std::size_t>(n) % kProducts.size()];
  // n / 4 gives letter A for n 0–3, B for 4–7 and C for 8–11, so no two titles are equal; for
  // example, n = 5 gives "…B款".
  const std::string title =
      std::string(product.title) + " " + static_cast<char>('A' + n / 4) + "款";
  // The id is 527100000001 + n and the price is 15 + 3n; for example, n = 11 gives id 527100000012
  // and price "48.00".
  CatalogItem item = BaseItem(std::to_string(527100000001LL + n), title, product.cid,
                              std::to_string(15 + 3 * n) + ".00");
  item.num = "50";
  item.props = "20000:3275069";
  AddMainImages(item, 2);
  item.desc = EncodeHtml("<p>" + title + "</p><p><img src=\"" +
                         DescImage(item, "/img/imgextra/taobao/i1/" + item.num_iid + "_d1.jpg") +
                         "\"></p>");
  return item;
}

}  // namespace

std::vector<CatalogItem> NoticeShopItems() {
  std::vector<CatalogItem> items;
  for (int n = 0; n < kItemCount; ++n) items.push_back(NoticeShopItem(n));
  return items;
}

}  // namespace market
