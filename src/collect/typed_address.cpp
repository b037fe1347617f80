#include "collect/typed_address.h"

#include <algorithm>

#include "common/gbk_text.h"

namespace collect {

TypedAddress ReadTypedAddress(std::string_view address) {
  std::string_view text = common::Trim(address);
  text = common::Trim(text.substr(0, common::FindText(text, "#")));
  TypedAddress typed;
  typed.text = std::string(text);

  static constexpr std::string_view kHttp = "http://";
  static constexpr std::string_view kHttps = "https://";
  const std::size_t http = common::FindTextIgnoreCase(text, kHttp);
  const std::size_t https = common::FindTextIgnoreCase(text, kHttps);
  if (http == common::kNotFound && https == common::kNotFound) return typed;
  const bool secure = https < http;
  const std::size_t scheme_at = secure ? https : http;
  const std::string_view scheme = secure ? kHttps : kHttp;
  typed.scheme = secure ? "https" : "http";
  // In lower case, as a browser shows it.
  typed.text.replace(scheme_at, scheme.size(), scheme);
  std::string_view host = text.substr(scheme_at + scheme.size());
  host = host.substr(0, std::min(common::FindText(host, "/"), common::FindText(host, "?")));
  typed.host = std::string(common::Trim(host));
  return typed;
}

}  // namespace collect
