#include "market/shop_layouts.h"

#include "common/encoding.h"

using namespace common::literals;

namespace market {
namespace {

std::string PlainItem(const ShopItem& item) {
  const std::string link = "/item.htm?spm=a1z10.3.w4002&id=" + item.id + "&ns=1";
  return "<dl class=\"item\">\n<dt class=\"photo\"><a href=\"" + link +
         "\" target=\"_blank\"><img src=\"/img/" + item.id +
         ".jpg_160x160.jpg\" /></a></dt>\n<dd class=\"detail\">\n"
         "<a target=\"_blank\" href=\"" +
         link + "\" class=\"permalink\" style=\"\">\n" + item.name +
         "\n                    </a>\n<div class=\"attribute\"><div class=\"cprice-area\">"
         "<s>&yen;</s><strong>" +
         item.price + "</strong>\n</div></div>\n</dd>\n</dl>\n";
}

std::string WangpuItem(const ShopItem& item) {
  const std::string link = "/item.htm?id=" + item.id;
  return "<dl class=\"item\"><dt class=\"photo\"><a href=\"" + link +
         "\" target=\"_blank\"><img alt=\"" + item.name + "\" src=\"/img/" + item.id +
         ".jpg\" /></a></dt><dd class=\"detail\"><a class=\"item-name\" href=\"" + link +
         "\" target=\"_blank\">" + item.name +
         "</a><div class=\"cprice-area\"><span class=\"symbol\">&yen;</span>"
         "<span class=\"c-price\">" +
         item.price + "</span></div></dd></dl>\n";
}

std::string ShopStreetItem(const ShopItem& item) {
  return "<li class=\"item\"><div class=\"pic\"><a title=\"" + item.name +
         "\"  href=\"/item.htm?id=" + item.id + "\" target=\"_blank\"><img src=\"/img/" + item.id +
         ".jpg\" /></a></div><div class=\"price\"><strong>" + item.price +
         " 元</strong></div></li>\n"_gbk;
}

std::string NewTmallItem(const ShopItem& item) {
  return "<dl class=\"item\"><dd class=\"detail\"><a class=\"item-name\" "
         "data-spm-anchor-id=\"a1z10.3-b.w4011\" href=\"/item.htm?id=" +
         item.id + "&rn=5f2e1a&abbucket=12\" target=\"_blank\">" + item.name +
         "</a><div class=\"cprice-area\"><span class=\"symbol\">&yen;</span>"
         "<span class=\"c-price\">" +
         item.price + "</span></div></dd></dl>\n";
}

std::string ItemMarkup(ShopLayout layout, const ShopItem& item) {
  switch (layout) {
    case ShopLayout::kPlain:
      return PlainItem(item);
    case ShopLayout::kWangpu:
      return WangpuItem(item);
    case ShopLayout::kShopStreet:
      return ShopStreetItem(item);
    case ShopLayout::kNewTmall:
      return NewTmallItem(item);
  }
  return {};
}

std::string PageIndicator(ShopLayout layout, const ResultPage& page) {
  if (page.page_total == 0) return {};
  const std::string numbers = std::to_string(page.page) + "/" + std::to_string(page.page_total);
  if (layout == ShopLayout::kNewTmall) return "<b class=\"ui-page-s-len\">" + numbers + "</b>";
  return "<span class=\"page-info\">" + numbers + "</span>";
}

std::string Notice(const ResultPage& page) {
  if (page.notice.empty()) return {};
  return "<div class=\"shop-notice\">" + page.notice + "</div>\n";
}

}  // namespace

std::string ResultPageMarkup(ShopLayout layout, const ResultPage& page) {
  const std::string& shop_name = page.shop_name;
  std::string markup =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" "
      "content=\"text/html; charset=gbk\" />\n<title>" +
      shop_name + "-淘宝网</title>\n</head>\n<body>\n<div class=\"shop-name\">"_gbk + shop_name +
      "</div>\n" + Notice(page) + "<div class=\"search-result\">" +
      common::Utf8ToGbk("共搜索到<span>" + std::to_string(page.items_found) +
                        "</span>个符合条件的商品。</div>\n<div class=\"filter\">排序：") +
      "<a href=\"#\">综合</a><a href=\"#\">销量</a><a href=\"#\">价格</a>\n"_gbk +
      PageIndicator(layout, page) + "\n</div>\n<div class=\"shop-items\">\n";
  for (const ShopItem& item : page.items) markup += ItemMarkup(layout, item);
  markup += common::Utf8ToGbk(
      "</div>\n<div class=\"pagination\"><a class=\"prev\" href=\"#\">上一页</a>"
      "<a class=\"next\" href=\"#\">下一页</a><form>到第<input type=\"text\" value=\"" +
      std::to_string(page.page) + "\" />页<button>确定</button></form></div>\n</body>\n</html>\n");
  return markup;
}

}  // namespace market
