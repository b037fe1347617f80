#include "net/gateway_address.h"

#include <algorithm>
#include <utility>

#include "common/clock.h"
#include "common/digest.h"
#include "net/address.h"

namespace net {
namespace {

std::string TwoDigits(int number) {
  return (number >= 0 && number < 10 ? "0" : "") + std::to_string(number);
}

// The open platform's exchange sort. For distinct names any sort gives the same
// order; for equal names this one is not stable ([b1, b2, a] becomes a, b2, b1),
// and the address keeps that order rather than whatever a library sort yields.
void SortByName(std::vector<ApiParameter>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t j = i + 1; j < list.size(); ++j) {
      if (list[i].name > list[j].name) {
        std::swap(list[i], list[j]);
      }
    }
  }
}

}  // namespace

std::string GatewayTimestamp(const common::LocalDateTime& time) {
  return std::to_string(time.year) + "-" + TwoDigits(time.month) + "-" + TwoDigits(time.day) + " " +
         TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

std::string BuildGatewayAddress(std::string_view app_key, std::string_view app_secret,
                                std::string_view session_key, std::string_view format,
                                std::string_view sign_method, std::string_view method_name,
                                const std::vector<ApiParameter>& parameters,
                                std::string_view gateway_host) {
  if (app_key.empty() || app_secret.empty()) {
    return {};
  }
  std::vector<ApiParameter> list = parameters;
  list.push_back({"app_key", std::string(app_key)});
  list.push_back({"format", format.empty() ? "xml" : std::string(format)});
  list.push_back({"sign_method", sign_method.empty() ? "md5" : std::string(sign_method)});
  list.push_back({"v", "2.0"});
  list.push_back({"method", std::string(method_name)});
  list.push_back({"session", std::string(session_key)});
  list.push_back({"timestamp", GatewayTimestamp(common::Clock::Current().BeijingNow())});
  SortByName(list);
  std::erase_if(list, [](const ApiParameter& parameter) {
    return parameter.name.empty() || parameter.value.empty();
  });

  // Whatever sign_method says, the signature is the MD5 form.
  std::string signed_text(app_secret);
  std::string query;
  for (const ApiParameter& parameter : list) {
    signed_text += parameter.name + parameter.value;
    query += (query.empty() ? "" : "&") + parameter.name + "=" + parameter.value;
  }
  signed_text += app_secret;
  query += "&sign=" + common::Md5HexUpper(signed_text);
  return EndpointOrigin(gateway_host) + "/router/rest?" + query;
}

}  // namespace net
