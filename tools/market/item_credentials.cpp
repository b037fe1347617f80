/*
 * Builds the sample credential table and looks keys up in it.
 */
#include "market/item_credentials.h"

#include <algorithm>

namespace market {

CredentialTable SampleCredentials() {
  // Three pairs answer and one always fails; none of the other behaviours appears here.
  return {{kGatewayKey, kGatewaySecret, KeyBehaviour::kAnswers},
          {kProxyAKey, kProxyASecret, KeyBehaviour::kAnswers},
          {kProxyBKey, kProxyBSecret, KeyBehaviour::kAnswers},
          {kFailingKey, kFailingSecret, KeyBehaviour::kFails}};
}

const MarketCredential* FindByKey(const CredentialTable& table, std::string_view key) {
  // The first match wins, and the pointer lasts only while the table is unchanged.
  const auto found = std::find_if(table.begin(), table.end(),
                                  [key](const MarketCredential& pair) { return pair.key == key; });
  return found == table.end() ? nullptr : &*found;
}

}  // namespace market
