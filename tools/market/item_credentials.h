#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace market {

// Sample item-service credential pairs (8-character keys, 32-character secrets).
// A key's last two characters choose the client's route: "99" proxy A, "88"
// proxy B, anything else the gateway; the gateway and failing keys end in "98"
// and "89" on purpose, next to the proxies' tails.
inline constexpr const char* kGatewayKey = "21458098";
inline constexpr const char* kGatewaySecret = "0ec3bb0dc603b9689238b86724f4bf56";
inline constexpr const char* kProxyAKey = "30217699";
inline constexpr const char* kProxyASecret = "3dbd4069bb289fb4c0a7709e6e1732ca";
inline constexpr const char* kProxyBKey = "30217688";
inline constexpr const char* kProxyBSecret = "2e178ca38bb68ee06d24c3221f71092a";
// A gateway key whose every call ends in the error answer "Remote service error".
inline constexpr const char* kFailingKey = "21458089";
inline constexpr const char* kFailingSecret = "37618229baebc3f1e935f23bb19c0226";

enum class KeyBehaviour {
  kAnswers,  // item answers (or the error answer of a missing item)
  kFails,    // always code 15 "Remote service error"
  // Code 7 "App Call Limited", sub_msg "This ban will last for N more
  // seconds", from the key's first call until its `ban` is over (N the
  // seconds left, rounded up); then as kAnswers.
  kBanned,
  kInvalidMethod,  // always code 22 "Invalid method": the call is not offered
  kNoPermission,   // always code 11, sub_code isv.permission-api-package-empty
};

struct MarketCredential {
  std::string key;
  std::string secret;
  KeyBehaviour behaviour = KeyBehaviour::kAnswers;
  std::chrono::milliseconds ban{0};  // kBanned's: how long from the key's first call
};

using CredentialTable = std::vector<MarketCredential>;

// The four sample pairs above.
CredentialTable SampleCredentials();

// The pair with this key; nullptr when there is none.
const MarketCredential* FindByKey(const CredentialTable& table, std::string_view key);

}  // namespace market
