/*
 * Handles the three accepted image address forms. It strips the scheme to get the host and path,
 * rebuilds the fetch address with a lower-case scheme, and tells marketplace images apart by text
 * or host suffix.
 */
#include "convert/image_address.h"

#include "common/gbk_text.h"

namespace convert {
namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";
constexpr std::string_view kProtocolRelative = "//";

}  // namespace

std::string_view ImageHostAndPath(std::string_view address) {
  for (const std::string_view start : {kHttp, kHttps, kProtocolRelative}) {
    if (common::StartsWithIgnoreCase(address, start)) return address.substr(start.size());
  }
  return {};
}

std::string ImageFetchAddress(std::string_view address) {
  if (common::StartsWithIgnoreCase(address, kHttp)) {
    return std::string(kHttp).append(ImageHostAndPath(address));
  }
  if (common::StartsWithIgnoreCase(address, kHttps) || address.starts_with(kProtocolRelative)) {
    return std::string(kHttps).append(ImageHostAndPath(address));
  }
  return std::string(address);
}

bool IsMarketImageAddress(std::string_view address) {
  static constexpr std::string_view kImageDomains[] = {"alicdn.com", "taobaocdn.com", "tbcdn.cn"};
  const std::string_view host_and_path = ImageHostAndPath(address);
  if (common::ContainsText(host_and_path, "taobao")) return true;
  // The host ends at the path, the query or the port; user information never
  // comes in an image address, and text with it is no host of ours.
  const std::string host =
      common::FoldAsciiCase(host_and_path.substr(0, host_and_path.find_first_of("/?#:")));
  if (host.find('@') != std::string::npos) return false;
  for (const std::string_view domain : kImageDomains) {
    if (host == domain) return true;
    // A suffix counts only after a dot: "gd1.alicdn.com" matches, while "myalicdn.com" does not.
    if (host.size() > domain.size() && host.ends_with(domain) &&
        host[host.size() - domain.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

}  // namespace convert
