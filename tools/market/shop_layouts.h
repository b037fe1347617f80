#pragma once

#include <string>
#include <vector>

#include "market/shop.h"

namespace market {

// What one result page shows.
struct ResultPage {
  std::string shop_name;  // GBK
  std::string notice{};   // GBK; empty: the page has no notice
  int items_found = 0;    // the "共搜索到" count of the whole list
  int page = 1;
  int page_total = 0;  // 0: the page has no page indicator
  std::vector<ShopItem> items;
};

// A result page in GBK, in the layout's markup: the shop notice if any, the
// count text, the sort bar ("排序"), the page indicator ("page-info", or
// "ui-page-s-len" on 新天猫), the items with their prices, and the page jump
// form ("到第"). Item links of 普通 and 新天猫 carry further parameters after
// the identifier, as theirs do.
std::string ResultPageMarkup(ShopLayout layout, const ResultPage& page);

}  // namespace market
