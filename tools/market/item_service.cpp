/*
 * Serves item-get calls on three routes that share one ServiceState. The gateway reads query
 * parameters and checks the key, the strict system parameters when asked, the signature and the
 * method. The two proxies read a form body and pick the pair by key tail and an MD5 of id plus
 * secret. All three then reach ItemOrError, which applies the key's behaviour, then the fault
 * items, then the catalog. Errors are UTF-8 error answers whose request id is derived from the
 * request.
 */
#include "market/item_service.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/digest.h"
#include "market/fault_routes.h"
#include "market/form_fields.h"
#include "market/gateway_rules.h"
#include "market/gateway_signature.h"
#include "market/item_answer.h"
#include "market/item_catalog.h"
#include "market/server.h"

namespace market {
namespace {

// kNoPermission is used for the fault item and kKeyWithoutPackage for the key behaviour; they
// differ in sub_code and sub_msg.
const ServiceError kInvalidKey{29, "Invalid app Key", "isv.appkey-not-exists", ""};
const ServiceError kInvalidSignature{25, "Invalid signature", "isv.invalid-signature", ""};
const ServiceError kInvalidMethod{22, "Invalid method", "isv.invalid-method", ""};
const ServiceError kServiceFails{15, "Remote service error", "isp.remote-service-unavailable",
                                 "服务暂时不可用"};
const ServiceError kItemNotFound{15, "Remote service error",
                                 "isv.item-get-service-error:ITEM_NOT_FOUND", "宝贝不存在"};
const ServiceError kNoPermission{11, "Insufficient isv permissions",
                                 "isv.permission-api-package-limit",
                                 "scope ids is 11655 11813 12480 12481"};
const ServiceError kKeyWithoutPackage{11, "Insufficient isv permissions",
                                      "isv.permission-api-package-empty", ""};
// The fault item's ban lifts in a second and is there again at the next call:
// a client that rests as told gives up within its own bounds, and soon.
constexpr std::chrono::seconds kFaultItemBan{1};

// For example, 3 seconds left gives a sub_msg ending in "last for 3 more seconds".
ServiceError CallLimited(std::chrono::seconds left) {
  return {7, "App Call Limited", "accesscontrol.limited-by-app-access-count",
          "This ban will last for " + std::to_string(left.count()) + " more seconds"};
}

// When each banned key's ban began: at its first call.
class KeyBans {
 public:
  // The seconds left of the key's ban, rounded up; nothing once it is over.
  std::optional<std::chrono::seconds> Left(const MarketCredential& credential) {
    const auto now = std::chrono::steady_clock::now();
    // The lock serialises access to the map by concurrent requests that share the state.
    std::lock_guard lock(mutex_);
    // try_emplace stores now only on a key's first call, so later calls read that start and the
    // ban is never restarted.
    const auto began = began_.try_emplace(credential.key, now).first->second;
    // For example, a 2500 ms ban checked 1000 ms after the first call leaves 1500 ms, which rounds
    // up to 2 seconds; from 2500 ms on the result is empty.
    const auto left = began + credential.ban - now;
    if (left <= decltype(left)::zero()) return std::nullopt;
    return std::chrono::ceil<std::chrono::seconds>(left);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::chrono::steady_clock::time_point> began_;
};

// What the routes share: the pairs and their bans.
struct ServiceState {
  CredentialTable credentials;
  KeyBans bans;
};

Response Error(const ServiceError& error, const Request& request) {
  // Made from the request, so the same request always gets the same id.
  const std::string request_id = common::Md5Hex(request.target + request.body).substr(0, 13);
  return Response::Ok(ErrorAnswer(error, request_id), "text/xml;charset=UTF-8");
}

// A catalog item under another ID, as the fault items answer.
CatalogItem Standing(std::string_view item_id) {
  // Copies the first catalog item, so the catalog must not be empty; forcing UTF-8 fixes the fault
  // answers' encoding whatever that item declares.
  CatalogItem item = ItemCatalog().front();
  item.num_iid = std::string(item_id);
  item.encoding = AnswerEncoding::kUtf8;
  return item;
}

Response FaultAnswer(ItemFault fault, std::string_view item_id, const Request& request,
                     std::string_view market_base) {
  // Faults with an answer fault get a normal answer for the standing item, handed to
  // AnswerWithFault; the other faults are answered below.
  if (const auto played = AnswerFaultOf(fault)) {
    const CatalogItem item = Standing(item_id);
    return AnswerWithFault(*played, ItemAnswer(item, market_base),
                           ItemAnswerContentType(item.encoding));
  }
  switch (fault) {
    case ItemFault::kInvalidSignature:
      return Error(kInvalidSignature, request);
    case ItemFault::kNoPermission:
      return Error(kNoPermission, request);
    case ItemFault::kCallLimited:
      // Reports a one-second ban without recording anything, so every call reports it again.
      return Error(CallLimited(kFaultItemBan), request);
    case ItemFault::kNotFound:
      return Error(kItemNotFound, request);
    // The standing item loses its title, images and descriptions but keeps its other fields.
    case ItemFault::kNoTitle: {
      CatalogItem item = Standing(item_id);
      item.title.clear();
      item.item_imgs.clear();
      item.prop_imgs.clear();
      item.desc.clear();
      item.wireless_desc.clear();
      item.desc_image_paths.clear();
      return Response::Ok(ItemAnswer(item, market_base), ItemAnswerContentType(item.encoding));
    }
    default:
      break;
  }
  // Faults that no case handles get a plain not-found response.
  return Response::NotFound();
}

// The error answer the key gets whatever it asks; nothing for a key that answers.
std::optional<ServiceError> KeyError(const MarketCredential& credential, KeyBans& bans) {
  switch (credential.behaviour) {
    case KeyBehaviour::kFails:
      return kServiceFails;
    case KeyBehaviour::kInvalidMethod:
      return kInvalidMethod;
    case KeyBehaviour::kNoPermission:
      return kKeyWithoutPackage;
    case KeyBehaviour::kBanned:
      // A banned key errors while its ban lasts and afterwards answers as kAnswers does.
      if (const auto left = bans.Left(credential)) return CallLimited(*left);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

Response ItemOrError(const MarketCredential& credential, std::string_view num_iid,
                     const Request& request, const Server& server, GatewayRules rules,
                     KeyBans& bans) {
  // Key behaviour comes first, so a failing or banned key errors even for fault items and missing
  // items.
  if (const auto error = KeyError(credential, bans)) {
    return Error(*error, request);
  }
  if (auto fault = ItemFaultAnswer(num_iid, request, server.BaseUrl())) return std::move(*fault);
  const CatalogItem* item = FindCatalogItem(num_iid);
  if (item == nullptr) {
    return Error(kItemNotFound, request);
  }
  // Strict rules write the addresses in the three rotating forms on the loopback host and the
  // server's port; otherwise the base url replaces every mark.
  const std::string answer =
      rules == GatewayRules::kStrict
          ? MixedAddressItemAnswer(*item, "127.0.0.1:" + std::to_string(server.Port()))
          : ItemAnswer(*item, server.BaseUrl());
  return Response::Ok(answer, ItemAnswerContentType(item->encoding));
}

Response Gateway(const Request& request, ServiceState& state, const Server& server,
                 GatewayRules rules) {
  const std::size_t mark = request.target.find('?');
  // Only the query string is decoded; the body plays no part in a gateway call.
  const std::vector<FormField> fields = DecodeFormFields(
      mark == std::string::npos ? std::string_view()
                                : std::string_view(request.target).substr(mark + 1));
  const MarketCredential* credential =
      FindByKey(state.credentials, FieldValue(fields, "app_key").value_or(""));
  if (credential == nullptr) {
    return Error(kInvalidKey, request);
  }
  SignMethod sign_method = SignMethod::kMd5;
  if (rules == GatewayRules::kStrict) {
    // Strict rules check the system parameters against the current time before the signature and
    // take the sign method from the fields; otherwise MD5 is used.
    if (const auto error = SystemParameterError(fields, std::chrono::system_clock::now())) {
      return Error(*error, request);
    }
    sign_method = SignMethodOf(fields);
  }
  if (!SignatureMatches(fields, credential->secret, sign_method)) {
    return Error(kInvalidSignature, request);
  }
  // An absent method also compares unequal and gets Invalid method.
  if (FieldValue(fields, "method") != "taobao.item.get") {
    return Error(kInvalidMethod, request);
  }
  return ItemOrError(*credential, FieldValue(fields, "num_iid").value_or(""), request, server,
                     rules, state.bans);
}

Response Proxy(const Request& request, std::string_view key_tail, ServiceState& state,
               const Server& server, GatewayRules rules) {
  const std::vector<FormField> fields = DecodeFormFields(request.body);
  const std::string id = FieldValue(fields, "_id").value_or("");
  const std::string digest = FieldValue(fields, "m").value_or("");
  const CredentialTable& credentials = state.credentials;
  // For example, with tail "99" only keys ending in 99 are tried, and the first pair whose MD5 of
  // _id followed by its secret equals m is used.
  const auto credential =
      std::find_if(credentials.begin(), credentials.end(), [&](const MarketCredential& pair) {
        return pair.key.ends_with(key_tail) && common::Md5Hex(id + pair.secret) == digest;
      });
  // No match is reported as a bad signature, unknown keys included.
  if (credential == credentials.end()) {
    return Error(kInvalidSignature, request);
  }
  return ItemOrError(*credential, id, request, server, rules, state.bans);
}

}  // namespace

std::optional<Response> ItemFaultAnswer(std::string_view item_id, const Request& request,
                                        std::string_view market_base) {
  const std::optional<ItemFault> fault = ItemFaultOf(item_id);
  if (!fault) return std::nullopt;
  return FaultAnswer(*fault, item_id, request, market_base);
}

void AddItemServiceRoutes(Server& server, CredentialTable credentials, GatewayRules rules) {
  // The three lambdas share the state through the shared_ptr, so a ban begun through one route
  // holds on the others; the server is captured by reference and must outlive its routes.
  const auto state = std::make_shared<ServiceState>();
  state->credentials = std::move(credentials);
  server.Route(kGatewayPath, [state, &server, rules](const Request& request) {
    return Gateway(request, *state, server, rules);
  });
  server.Route(kProxyAPath, [state, &server, rules](const Request& request) {
    return Proxy(request, "99", *state, server, rules);
  });
  server.Route(kProxyBPath, [state, &server, rules](const Request& request) {
    return Proxy(request, "88", *state, server, rules);
  });
}

}  // namespace market
