#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "market/response.h"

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
inline constexpr const char* kRedirectLoopPath = "/redirect-loop";  // 302 to itself

inline constexpr std::size_t kLargeBodyBytes = 50 * 1024 * 1024;
inline constexpr std::size_t kResetDeclaredBytes = 10000;
inline constexpr std::size_t kResetSentBytes = 4096;
inline constexpr std::chrono::milliseconds kMaxSlowLatency{10000};
// The trickle's body; at most kMaxSlowLatency between its bytes, 1000 ms unless asked.
inline constexpr std::size_t kTrickleBodyBytes = 100;
inline constexpr std::chrono::milliseconds kDefaultTrickleEvery{1000};

// The answers that exercise a client's error handling.
void AddFaultRoutes(Server& server);

// The ways any page or answer can go wrong, played in place of `body`.
enum class AnswerFault {
  kRefused,        // a redirect to a port where nothing listens
  kReset,          // the connection closes in the middle of the body
  kStall,          // no answer until the client goes away
  kTrickle,        // the body a byte every kDefaultTrickleEvery
  kOversize,       // the body repeated to kLargeBodyBytes
  kTruncated,      // the first half of the body, framed as if it were all of it
  kNotFound,       // 404 with an HTML page
  kServerError,    // 500 with an HTML page
  kRedirectLoop,   // a redirect to kRedirectLoopPath, which redirects to itself
  kRedirectToFtp,  // a redirect to an ftp:// address
  kMalformed,      // bytes that are neither a page nor an answer
  kVerification,   // the slider verification page, with status 200
};

// The answer that plays `fault` where `body` (of `content_type`) was due.
Response AnswerWithFault(AnswerFault fault, std::string body, std::string content_type);

// What the item service plays for an item ID of kItemFaults, once the call's
// key and signature have passed, on the gateway and both proxies alike.
enum class ItemFault {
  kInvalidSignature,  // 25 "Invalid signature"
  kNoPermission,      // 11 "Insufficient isv permissions", isv.permission-api-package-limit
  kCallLimited,       // 7 "App Call Limited", accesscontrol.limited-by-app-access-count
  kReset,             // AnswerFault::kReset on an item answer
  kStall,             // AnswerFault::kStall
  kNoTitle,           // an item answer whose item has neither title nor images
  kNotFound,          // 15 "Remote service error", isv.item-get-service-error:ITEM_NOT_FOUND
  // An item answer, played with the AnswerFault of the same name.
  kRefused,
  kTrickle,
  kOversize,
  kTruncated,
  kMissingPage,  // AnswerFault::kNotFound
  kServerError,
  kRedirectLoop,
  kRedirectToFtp,
  kMalformed,
  kVerification,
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
    {"599000000301", ItemFault::kRefused},
    {"599000000302", ItemFault::kTrickle},
    {"599000000303", ItemFault::kOversize},
    {"599000000304", ItemFault::kTruncated},
    {"599000000305", ItemFault::kMissingPage},
    {"599000000306", ItemFault::kServerError},
    {"599000000307", ItemFault::kRedirectLoop},
    {"599000000308", ItemFault::kRedirectToFtp},
    {"599000000309", ItemFault::kMalformed},
    {"599000000310", ItemFault::kVerification},
};

// The fault of an item ID; nothing for any other ID.
std::optional<ItemFault> ItemFaultOf(std::string_view item_id);
// The item ID of a fault.
std::string_view ItemIdOf(ItemFault fault);
// The AnswerFault an item fault plays on its answer; nothing for the others.
std::optional<AnswerFault> AnswerFaultOf(ItemFault fault);

}  // namespace market
