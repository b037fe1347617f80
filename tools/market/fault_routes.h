#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

namespace market {

class Server;

inline constexpr const char* kRedirectPath = "/redirect";       // 302 to kEchoPath
inline constexpr const char* kMissingPath = "/missing";         // 404 with an HTML body
inline constexpr const char* kSetCookiesPath = "/set-cookies";  // several Set-Cookie lines
inline constexpr const char* kBigHeadersPath = "/big-headers";  // header block over 2048 bytes
inline constexpr const char* kLargeBodyPath = "/large";         // kLargeBodyBytes of body
inline constexpr const char* kStallPath = "/stall";             // never answers
inline constexpr const char* kResetPath = "/reset";             // closes in the middle of the body
inline constexpr const char* kSlowPath = "/slow";               // answers after ?ms=N
inline constexpr const char* kTricklePath = "/trickle";         // a byte of body every ?every=MS

inline constexpr std::size_t kLargeBodyBytes = 50 * 1024 * 1024;
inline constexpr std::size_t kResetDeclaredBytes = 10000;
inline constexpr std::size_t kResetSentBytes = 4096;
inline constexpr std::chrono::milliseconds kMaxSlowLatency{10000};
// The trickle's body; at most kMaxSlowLatency between its bytes, 1000 ms unless asked.
inline constexpr std::size_t kTrickleBodyBytes = 100;
inline constexpr std::chrono::milliseconds kDefaultTrickleEvery{1000};

// The answers that exercise a client's error handling.
void AddFaultRoutes(Server& server);

// What the item service plays for an item ID of kItemFaults, once the call's
// key and signature have passed, on the gateway and both proxies alike.
enum class ItemFault {
  kInvalidSignature,  // 25 "Invalid signature"
  kNoPermission,      // 11 "Insufficient isv permissions", isv.permission-api-package-limit
  kCallLimited,       // 7 "App Call Limited", accesscontrol.limited-by-app-access-count
  kReset,             // the connection closes in the middle of an item answer
  kStall,             // no answer until the client goes away
  kNoTitle,           // an item answer whose item has neither title nor images
  kNotFound,          // 15 "Remote service error", isv.item-get-service-error:ITEM_NOT_FOUND
};

struct FaultyItem {
  std::string_view item_id;
  ItemFault fault;
};

// Item IDs that fail for a reason each, so that one list shows every reason
// an item fails for. The catalog holds none of them; kNotFound's answer is
// also what any other ID the catalog lacks gets.
inline constexpr FaultyItem kItemFaults[] = {
    {"599000000025", ItemFault::kInvalidSignature},
    {"599000000011", ItemFault::kNoPermission},
    {"599000000007", ItemFault::kCallLimited},
    {"599000000101", ItemFault::kReset},
    {"599000000102", ItemFault::kStall},
    {"599000000201", ItemFault::kNoTitle},
    {"599000000404", ItemFault::kNotFound},
};

// The fault of an item ID; nothing for any other ID.
std::optional<ItemFault> ItemFaultOf(std::string_view item_id);
// The item ID of a fault.
std::string_view ItemIdOf(ItemFault fault);

}  // namespace market
