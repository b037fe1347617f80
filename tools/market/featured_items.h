#pragma once

#include <vector>

#include "market/item_catalog.h"

namespace market {

// Hand-made items, each carrying trouble a later step must survive: entities and
// line breaks in titles, every kind of description image address, hyperlinks,
// custom sales attributes, food-safety data, GBK answers, a lone double quote.
std::vector<CatalogItem> FeaturedItems();

// Items whose image addresses carry the marketplace's size suffixes; the
// catalog lists them last, so that no earlier item changes its place.
std::vector<CatalogItem> SizedImageItems();

}  // namespace market
