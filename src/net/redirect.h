#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <curl/curl.h>

namespace net {

// Where a redirect sends the client next.
struct NextHop {
  std::string url;     // absolute; empty when the Location cannot be read as an address
  std::string scheme;  // lower case
};

// The hop a finished transfer on `easy` redirects to: its answer (`head`, the
// status line and header lines) has a 3xx status and a Location, resolved
// against the address the transfer went to as libcurl resolves it when it
// follows by itself. Empty when the answer is no redirect.
std::optional<NextHop> RedirectOf(CURL* easy, std::string_view head);

// "scheme://host:port" of an absolute address, in lower case with the scheme's
// port filled in; empty when it cannot be read. Credentials stay with one origin.
std::string OriginOf(const std::string& url);

}  // namespace net
