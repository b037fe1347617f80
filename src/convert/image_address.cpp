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

}  // namespace convert
