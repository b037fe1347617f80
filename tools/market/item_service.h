#pragma once

#include <optional>
#include <string_view>

#include "market/item_credentials.h"
#include "market/response.h"

namespace market {

class Server;

inline constexpr const char* kGatewayPath = "/router/rest";
inline constexpr const char* kProxyAPath = "/item_get";
inline constexpr const char* kProxyBPath = "/office/outUserDelegate/outService4getItem.run";

// The item service, answering "taobao.item.get" for the catalog's items:
// - kGatewayPath: the signed GET. The query is %XX-decoded and the signature
//   recomputed over every field but "sign" and those with an empty value, names
//   in byte order (upper-case MD5 of secret + names and values + secret). The
//   timestamp is not checked (but see kStrict).
// - kProxyAPath, kProxyBPath: the POST form "_id=ID&m=DIGEST", where DIGEST is the
//   lower-case MD5 of the ID and the secret of a key ending in "99" (proxy A) or
//   "88" (proxy B).
// Errors are error answers: 29 "Invalid app Key", 25 "Invalid signature",
// 22 "Invalid method", 15 "Remote service error" (for a key that fails, and,
// with sub_code "isv.item-get-service-error:ITEM_NOT_FOUND", for an unknown item),
// and whatever a key's KeyBehaviour gives (a ban, the call not offered).
// The items of kItemFaults (fault_routes.h) fail as their fault says.
//
// kStrict, the strict market's: between the key and the signature the gateway
// checks the system parameters (gateway_rules.h) and signs as sign_method says;
// item answers on every route write their addresses in mixed forms
// (MixedAddressItemAnswer), for the one port that speaks http and https.
enum class GatewayRules { kLenient, kStrict };

// The answer to a call for an item of kItemFaults, with image addresses on
// `market_base`; nothing for any other item. Routes of a test's own use it to
// keep the faults.
std::optional<Response> ItemFaultAnswer(std::string_view item_id, const Request& request,
                                        std::string_view market_base);

void AddItemServiceRoutes(Server& server, CredentialTable credentials = SampleCredentials(),
                          GatewayRules rules = GatewayRules::kLenient);

}  // namespace market
