#pragma once

#include <vector>

#include "market/item_catalog.h"

namespace market {

// Ordinary items made from a few product families, varied by their index:
// encodings, SKU and image counts, description forms, freight and stock status.
std::vector<CatalogItem> GeneratedItems();

}  // namespace market
