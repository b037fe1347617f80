#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {
struct LocalDateTime;
}

namespace net {

// One parameter of an open-platform call. Texts are GBK bytes.
struct ApiParameter {
  std::string name;
  std::string value;

  bool operator==(const ApiParameter&) const = default;
};

// The gateway's timestamp form, "2015-04-03 09:05:07": the year in full, every
// other part with two digits.
std::string GatewayTimestamp(const common::LocalDateTime& time);

// The signed GET address of an open-platform call on `gateway_host` (which may
// carry ":port", and "https://" in front for https): the caller's parameters and
// the system parameters (app_key, format, sign_method, v, method, session, and
// timestamp: Beijing time from common::Clock, as the platform checks it), sorted
// by name in byte order, without entries whose name or value is empty, then
// "&sign=" and the upper-case MD5 of secret + each name and value + secret.
// Nothing is percent-encoded. Empty when the key or the secret is empty.
std::string BuildGatewayAddress(std::string_view app_key, std::string_view app_secret,
                                std::string_view session_key, std::string_view format,
                                std::string_view sign_method, std::string_view method_name,
                                const std::vector<ApiParameter>& parameters,
                                std::string_view gateway_host);

}  // namespace net
