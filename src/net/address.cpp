#include "net/address.h"

#include <cstdint>
#include <limits>

#include "common/gbk_text.h"

namespace net {
namespace {

constexpr std::string_view kScheme = "http://";

// Where the host starts: just after the first "http://" (compared with case), else 0.
std::size_t HostStart(std::string_view address) {
  const std::size_t scheme = common::FindText(address, kScheme);
  return scheme == common::kNotFound ? 0 : scheme + kScheme.size();
}

}  // namespace

std::string HostOf(std::string_view address, bool keep_port) {
  const std::size_t start = HostStart(address);
  std::string_view host = address.substr(start);
  host = host.substr(0, common::FindText(host, "/"));
  if (!keep_port) {
    host = host.substr(0, common::FindText(host, ":"));
  }
  return common::FoldAsciiCase(host);
}

int PortOf(std::string_view address) {
  const std::string host = HostOf(address, true);
  const std::size_t colon = common::FindText(host, ":");
  if (colon == common::kNotFound) {
    return 80;
  }
  const std::int64_t port = common::NumberOfText(std::string_view(host).substr(colon + 1));
  return static_cast<int>(std::min<std::int64_t>(port, std::numeric_limits<int>::max()));
}

std::string PathOf(std::string_view address) {
  // The host is looked for from where it starts, not from the first character:
  // a host such as "t" or "p" would otherwise be found inside "http://" itself.
  const std::size_t host = common::FindTextIgnoreCase(address, HostOf(address), HostStart(address));
  const std::size_t slash =
      host == common::kNotFound ? common::kNotFound : common::FindText(address, "/", host);
  return slash == common::kNotFound ? std::string("/") : std::string(address.substr(slash));
}

}  // namespace net
