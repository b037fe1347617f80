#pragma once

#include <string>
#include <string_view>

namespace convert {

// Image addresses come in three forms: "http://host/…", "https://host/…"
// (either scheme in any case) and the protocol-relative "//host/…".

// What follows the scheme and its "//": the host and the path. Empty for text
// in none of the three forms. The http form of an address has the same host
// and path, so names taken of them keep an image's file whatever its form.
std::string_view ImageHostAndPath(std::string_view address);

// The address an image is fetched from: its scheme in lower case, and "https:"
// before a protocol-relative address, since the marketplace serves it that
// way. Text in none of the three forms is handed on as written.
std::string ImageFetchAddress(std::string_view address);

// An address in the marketplace's image space: its host and path contain
// "taobao" anywhere, or its host is one of today's image hosts — a host under
// alicdn.com (img, gd1 to gd4, gw, …), taobaocdn.com or tbcdn.cn.
bool IsMarketImageAddress(std::string_view address);

}  // namespace convert
