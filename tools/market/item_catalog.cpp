/*
 * Holds the sample items the item service answers from, with lookups and address replacement for
 * them. ItemCatalog builds its list once from three sources in a fixed order. UnlistedItems keeps
 * a separate list that lookups reach but the catalog leaves out. FindCatalogItem searches the
 * catalog first and the unlisted items second. AtMarket and AtMarketInMixedForms share
 * ReplaceMarks, which swaps each kMarketMark for an address chosen by the mark's index.
 */
#include "market/item_catalog.h"

#include <algorithm>
#include <iterator>

#include "market/featured_items.h"
#include "market/generated_items.h"
#include "market/notice_shop_items.h"

namespace market {

const std::vector<CatalogItem>& ItemCatalog() {
  // A function-local static is built once, on the first call, and every later call returns the
  // same vector. The order is featured items, then generated items, then sized-image items.
  static const std::vector<CatalogItem> catalog = [] {
    std::vector<CatalogItem> items = FeaturedItems();
    for (CatalogItem& item : GeneratedItems()) {
      items.push_back(std::move(item));
    }
    for (CatalogItem& item : SizedImageItems()) {
      items.push_back(std::move(item));
    }
    return items;
  }();
  return catalog;
}

const std::vector<CatalogItem>& UnlistedItems() {
  static const std::vector<CatalogItem> items = NoticeShopItems();
  return items;
}

namespace {

const CatalogItem* FindIn(const std::vector<CatalogItem>& items, std::string_view num_iid) {
  // A linear search returns the first match, so when num_iids are duplicated the earlier item
  // wins.
  const auto found = std::find_if(items.begin(), items.end(), [num_iid](const CatalogItem& item) {
    return item.num_iid == num_iid;
  });
  return found == items.end() ? nullptr : &*found;
}

}  // namespace

const CatalogItem* FindCatalogItem(std::string_view num_iid) {
  const CatalogItem* item = FindIn(ItemCatalog(), num_iid);
  // A catalog item shadows an unlisted item with the same num_iid.
  return item != nullptr ? item : FindUnlistedItem(num_iid);
}

const CatalogItem* FindUnlistedItem(std::string_view num_iid) {
  return FindIn(UnlistedItems(), num_iid);
}

std::vector<std::string> ImagePaths(const CatalogItem& item) {
  std::vector<std::string> paths;
  // Main images come first, then sales-attribute images, then description paths, each in its own
  // order; duplicate paths are kept.
  for (const auto* images : {&item.item_imgs, &item.prop_imgs}) {
    for (const CatalogImage& image : *images) {
      paths.push_back(image.path);
    }
  }
  paths.insert(paths.end(), item.desc_image_paths.begin(), item.desc_image_paths.end());
  return paths;
}

namespace {

// Byte by byte: the texts are UTF-8, which a GBK-aware search would misread.
// `base(n)` is the address put in place of the n-th mark (0-based).
template <typename BaseOf>
std::string ReplaceMarks(std::string_view text, BaseOf base) {
  std::string result;
  result.reserve(text.size());
  std::size_t start = 0;
  std::size_t count = 0;
  // Each search starts after the previous mark, so marks never overlap and text inserted by base
  // is never searched again.
  for (std::size_t mark = text.find(kMarketMark); mark != std::string_view::npos;
       mark = text.find(kMarketMark, start)) {
    // For example, "a{MARKET}b{MARKET}" becomes "a" + base(0) + "b" + base(1).
    result.append(text.substr(start, mark - start)).append(base(count++));
    start = mark + kMarketMark.size();
  }
  return result.append(text.substr(start));
}

}  // namespace

std::string AtMarket(std::string_view text, std::string_view market_base) {
  return ReplaceMarks(text, [market_base](std::size_t) { return market_base; });
}

std::string AtMarketInMixedForms(std::string_view text, std::string_view market_host) {
  const std::string host(market_host);
  // Marks cycle by index: mark 0 gets the https form, mark 1 the protocol-relative form, mark 2
  // the http form, and mark 3 https again.
  const std::string forms[] = {"https://" + host, "//" + host, "http://" + host};
  return ReplaceMarks(
      text, [&forms](std::size_t n) -> std::string_view { return forms[n % std::size(forms)]; });
}

}  // namespace market
