#include "market/script_shop_items.h"

#include <algorithm>
#include <cstdio>

#include "common/encoding.h"
#include "market/item_catalog.h"
#include "market/item_pages.h"

namespace market {
namespace {

// The catalog's titles keep the answer's entities (item_catalog.h); the
// marketplace's JSON carries the text they stand for.
std::string DecodedXmlText(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string decoded;
  while (!text.empty()) {
    const auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                     [text](const auto& e) { return text.starts_with(e.first); });
    if (entity != std::end(kEntities)) {
      decoded += entity->second;
      text.remove_prefix(entity->first.size());
    } else {
      decoded += text.front();
      text.remove_prefix(1);
    }
  }
  return decoded;
}

// Control characters as \u00XX, which every JSON reader takes.
std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\' || c == '/') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

}  // namespace

const std::vector<ScriptShopEntry>& ScriptShopEntries() {
  static const std::vector<ScriptShopEntry> entries = [] {
    std::vector<ScriptShopEntry> listed;
    const auto& catalog = ItemCatalog();
    const std::size_t count =
        std::min(catalog.size(), static_cast<std::size_t>(kScriptShopItemCount));
    for (std::size_t n = 0; n < count; ++n) {
      listed.push_back({catalog[n].num_iid, DecodedXmlText(catalog[n].title), catalog[n].price});
    }
    return listed;
  }();
  return entries;
}

std::vector<ScriptShopEntry> ScriptShopEntriesOnPage(int page) {
  const auto& entries = ScriptShopEntries();
  if (page < 1 || page > kScriptShopPageCount) return {};
  const std::size_t first = static_cast<std::size_t>(page - 1) * kScriptShopPageSize;
  const std::size_t last = std::min(first + kScriptShopPageSize, entries.size());
  if (first >= last) return {};
  return {entries.begin() + static_cast<std::ptrdiff_t>(first),
          entries.begin() + static_cast<std::ptrdiff_t>(last)};
}

std::vector<ShopItem> ScriptShopItems() {
  std::vector<ShopItem> items;
  for (const ScriptShopEntry& entry : ScriptShopEntries()) {
    items.push_back({.id = entry.id, .name = common::Utf8ToGbk(entry.title), .price = entry.price});
  }
  return items;
}

std::string ScriptShopItemAddress(std::string_view main_host_port, const std::string& id) {
  return "//" + std::string(main_host_port) + kItemPagePath + "?id=" + id;
}

std::string ScriptShopItemsJson(std::string_view main_host_port, int page) {
  std::string json = "{\"page\":" + std::to_string(page) +
                     ",\"pages\":" + std::to_string(kScriptShopPageCount) + ",\"items\":[";
  bool first = true;
  for (const ScriptShopEntry& entry : ScriptShopEntriesOnPage(page)) {
    if (!first) json += ',';
    first = false;
    json += "{\"itemId\":" + JsonString(entry.id) + ",\"title\":" + JsonString(entry.title) +
            ",\"price\":" + JsonString(entry.price) +
            ",\"url\":" + JsonString(ScriptShopItemAddress(main_host_port, entry.id)) + "}";
  }
  return json + "]}";
}

}  // namespace market
