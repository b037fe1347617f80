#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/market_hosts.h"

namespace collect {

struct CollectContext;

// An item that a page, a JSON answer or a text names.
struct FoundItem {
  std::string id;     // decimal digits only
  std::string title;  // GBK, HTML tags and character references taken out; may be empty
  std::string price;  // as the page shows it, e.g. "128.00"; may be empty
  bool mall = false;  // named by a mall address (detail.tmall.com or [ENDPOINTS] mall_host)

  bool operator==(const FoundItem&) const = default;
};

// The item ID of one item address: item.taobao.com, detail.tmall.com or the
// [ENDPOINTS] item or mall host, path /item.htm, an "id=" of digits in its
// query; any scheme, or "//". Nothing when the address is no item address.
std::optional<std::string> ItemIdOfAddress(std::string_view address, const MarketHosts& hosts);

// Every item `bytes` names, once each, in the order of first mention: item
// addresses written plain, HTML-escaped ("&amp;"), JSON-escaped ("\/") or with
// "\u002F"; and "itemId", "nid" or "item_id" values inside a JSON record, with
// the record's "title" or "raw_title" and "view_price" or "price" beside them.
// The bytes are read as UTF-8, or as GBK when the page says so in its charset
// or is not valid UTF-8. Nothing else is taken from them. Linear time.
std::vector<FoundItem> FindItems(std::string_view bytes, const MarketHosts& hosts);

// Adds found items to the item list as a collection does, on any thread: the
// "共搜索到" line, the rules of `context` (dedupe, prices), one row per item
// admitted, with its address on the item host (the mall host for mall items),
// and the rows-added and rules' "跳过…" lines. Gives the rows added.
int AddFoundItems(const CollectContext& context, const std::vector<FoundItem>& items);

}  // namespace collect
