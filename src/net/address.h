#pragma once

#include <string>
#include <string_view>

namespace net {

// Address splitting: "http://" host [":" port] path [query]; an address without
// "http://" is read as host [":" port] path from its first character.

// The host in lower case; with keep_port, followed by ":" and the port as written.
std::string HostOf(std::string_view address, bool keep_port = false);

// The number after the host's first ":", or 80 when the host has no port.
int PortOf(std::string_view address);

// Everything from the first "/" after the host (the query included), or "/".
std::string PathOf(std::string_view address);

}  // namespace net
