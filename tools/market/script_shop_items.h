#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "market/shop.h"

namespace market {

// The script shop's list (script_shop.h): the item service catalog's first
// kScriptShopItemCount items in catalog order, kScriptShopPageSize a page,
// so a package generated from them passes check.
inline constexpr int kScriptShopItemCount = 25;
inline constexpr int kScriptShopPageSize = 10;
inline constexpr int kScriptShopPageCount = 3;

// One listed item as the marketplace's JSON carries it: the title as a
// person reads it (the catalog's entities decoded), UTF-8.
struct ScriptShopEntry {
  std::string id;
  std::string title;  // UTF-8
  std::string price;  // "128.00"
};

// All of them in list order, or those of page `page` (1-based; none outside
// the pages).
const std::vector<ScriptShopEntry>& ScriptShopEntries();
std::vector<ScriptShopEntry> ScriptShopEntriesOnPage(int page);

// The same items as ShopItem, whose names are GBK (shop.h).
std::vector<ShopItem> ScriptShopItems();

// The item page an entry's card leads to, on the main host `main_host_port`
// ("127.0.0.1:PORT"): "//HOST:PORT/item.htm?id=ID".
std::string ScriptShopItemAddress(std::string_view main_host_port, const std::string& id);

// The JSON answer of kScriptShopApiPath for page `page`, in UTF-8:
// {"page":N,"pages":3,"items":[{"itemId":…,"title":…,"price":…,"url":…},…]},
// every "/" in a string written "\/" as the marketplace writes it. A page
// outside the pages lists no items.
std::string ScriptShopItemsJson(std::string_view main_host_port, int page);

}  // namespace market
