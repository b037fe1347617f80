#pragma once

#include <stop_token>
#include <string>
#include <string_view>

#include "net/fetch_result.h"

namespace net {

// Where the item service answers; each host may carry ":port", and "https://"
// in front to be called over https (a bare host is called over http).
struct ItemServiceHosts {
  std::string gateway_host;  // the open platform's REST gateway
  std::string proxy_a_host;  // item-data proxy A, for keys ending in "99"
  std::string proxy_b_host;  // item-data proxy B, for keys ending in "88"
};

// The item fields asked of the gateway, as the service expects them: some named
// twice, and the list ends with one blank.
inline constexpr std::string_view kItemFields =
    "prop_img.url,prop_img.properties,item_img.url,desc,title,cid,price,num,post_fee,input_str,"
    "input_pids,seller_cids,props,input_pids,input_str,property_alias,sku,outer_id,approve_status,"
    "has_discount,has_invoice,has_warranty,has_showcase,valid_thru,list_time,modified,delist_time,"
    "postage_id,location,freight_payer,post_fee,express_fee,ems_fee,has_warranty,item_weight,"
    "item_size,features,food_security,wireless_desc ";

// One item request as FetchPage sends it.
struct ItemRequest {
  std::string address;  // empty: there is nothing to send
  std::string method;   // "GET" or "POST"
  std::string body;     // the proxies' form; empty for the gateway

  bool operator==(const ItemRequest&) const = default;
};

// The host a request with this key goes to: proxy A for a key ending in "99",
// proxy B for one ending in "88", else the gateway.
const std::string& ItemServiceHostOf(std::string_view app_key, const ItemServiceHosts& hosts);

// The request for one item with one credential pair. The key's last two
// characters choose the route: "99" proxy A, "88" proxy B (POST "_id=" + item ID
// + "&m=" + lower-case MD5 of item ID + secret), anything else the signed
// gateway GET of "taobao.item.get", whose address is empty when the key or the
// secret is.
ItemRequest BuildItemRequest(std::string_view item_id, std::string_view app_key,
                             std::string_view app_secret, const ItemServiceHosts& hosts);

// The item service's answer for one item, as it came: an item answer or an error
// answer alike. Empty when nothing came back, when the request has no address
// (nothing is sent then), or when `stop` ended it.
std::string ItemApiClient(std::string_view item_id, std::string_view app_key,
                          std::string_view app_secret, const ItemServiceHosts& hosts,
                          std::stop_token stop = {});

// ItemApiClient, and why it failed: the body is the answer ItemApiClient returns.
// An answer over kMaxItemAnswerBytes, or cut short, gives no body.
FetchResult ItemApiResult(std::string_view item_id, std::string_view app_key,
                          std::string_view app_secret, const ItemServiceHosts& hosts,
                          std::stop_token stop = {});

}  // namespace net
