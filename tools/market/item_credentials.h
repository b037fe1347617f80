#pragma once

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
};

struct MarketCredential {
  std::string key;
  std::string secret;
  KeyBehaviour behaviour = KeyBehaviour::kAnswers;
};

using CredentialTable = std::vector<MarketCredential>;

// The four sample pairs above.
CredentialTable SampleCredentials();

// The pair with this key; nullptr when there is none.
const MarketCredential* FindByKey(const CredentialTable& table, std::string_view key);

}  // namespace market
