/*
 * Builds and sends the request for one item. RouteOf reads the key's last two characters, and both
 * ItemServiceHostOf and BuildItemRequest switch on it, so the host reported for a key is the one
 * its request goes to. The two proxy routes POST a form carrying the item ID and an MD5 digest.
 * Any other key gets a signed GET address from BuildGatewayAddress. ItemApiResult sends the
 * request through FetchPageResult under kMaxItemAnswerBytes, and ItemApiClient keeps only the body
 * of that result.
 */
#include "net/item_api_client.h"

#include <utility>
#include <vector>

#include "common/digest.h"
#include "net/address.h"
#include "net/body_limits.h"
#include "net/fetch_page.h"
#include "net/gateway_address.h"

namespace net {
namespace {

constexpr std::string_view kProxyAPath = "/item_get";
constexpr std::string_view kProxyBPath = "/office/outUserDelegate/outService4getItem.run";

ItemRequest ProxyRequest(std::string_view host, std::string_view path, std::string_view item_id,
                         std::string_view app_secret) {
  // The digest covers the item ID followed directly by the secret, with nothing between them: item
  // "123" with secret "s" hashes "123s". The ID also goes into the form exactly as given.
  const std::string digest = common::Md5Hex(std::string(item_id) + std::string(app_secret));
  return {.address = EndpointOrigin(host) + std::string(path),
          .method = "POST",
          .body = "_id=" + std::string(item_id) + "&m=" + digest};
}

enum class Route { kGateway, kProxyA, kProxyB };

Route RouteOf(std::string_view app_key) {
  // A key shorter than two characters is compared whole, so "9" or an empty key matches neither
  // tail and takes the gateway route; "abc99" gives "99", proxy A.
  const std::string_view tail = app_key.substr(app_key.size() < 2 ? 0 : app_key.size() - 2);
  if (tail == "99") return Route::kProxyA;
  if (tail == "88") return Route::kProxyB;
  return Route::kGateway;
}

}  // namespace

// The result refers into `hosts` and is valid only while `hosts` lives.
const std::string& ItemServiceHostOf(std::string_view app_key, const ItemServiceHosts& hosts) {
  switch (RouteOf(app_key)) {
    case Route::kProxyA:
      return hosts.proxy_a_host;
    case Route::kProxyB:
      return hosts.proxy_b_host;
    default:
      return hosts.gateway_host;
  }
}

ItemRequest BuildItemRequest(std::string_view item_id, std::string_view app_key,
                             std::string_view app_secret, const ItemServiceHosts& hosts) {
  switch (RouteOf(app_key)) {
    case Route::kProxyA:
      return ProxyRequest(hosts.proxy_a_host, kProxyAPath, item_id, app_secret);
    case Route::kProxyB:
      return ProxyRequest(hosts.proxy_b_host, kProxyBPath, item_id, app_secret);
    default:
      break;
  }
  // The session key passed below is empty, so BuildGatewayAddress drops the session entry with its
  // other empty-valued parameters.
  const std::vector<ApiParameter> parameters = {{"fields", std::string(kItemFields)},
                                                {"num_iid", std::string(item_id)}};
  return {.address = BuildGatewayAddress(app_key, app_secret, "", "xml", "md5", "taobao.item.get",
                                         parameters, hosts.gateway_host),
          .method = "GET",
          .body = {}};
}

FetchResult ItemApiResult(std::string_view item_id, std::string_view app_key,
                          std::string_view app_secret, const ItemServiceHosts& hosts,
                          std::stop_token stop) {
  ItemRequest request = BuildItemRequest(item_id, app_key, app_secret, hosts);
  // Only the gateway route can land here: a proxy address always ends in its non-empty path. The
  // result has no status and no final address.
  if (request.address.empty()) {
    return {.body = {},
            .failure = {.kind = FetchFailureKind::kOther,
                        .http_status = 0,
                        .text = "nothing sent: the credential pair lacks a key or a secret"}};
  }
  // Once the method and body are moved into the options, `request` only supplies its address.
  FetchResult answer = FetchPageResult(request.address, {.method = std::move(request.method),
                                                         .body = std::move(request.body),
                                                         .stop = std::move(stop),
                                                         .max_body_bytes = kMaxItemAnswerBytes});
  // Half an answer could still read as an item, with half its description.
  if (answer.failure.kind == FetchFailureKind::kTruncated) answer.body.clear();
  // After a truncation the status and final address are still reported; only the body is dropped.
  return answer;
}

std::string ItemApiClient(std::string_view item_id, std::string_view app_key,
                          std::string_view app_secret, const ItemServiceHosts& hosts,
                          std::stop_token stop) {
  // The failure is discarded, so to a caller an empty answer and a failed fetch look the same.
  return ItemApiResult(item_id, app_key, app_secret, hosts, std::move(stop)).body;
}

}  // namespace net
