#include "net/request_parts.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "common/gbk_text.h"

namespace net {

int LongestCallSeconds() {
  // Read once: the environment does not change under a running program.
  static const int longest = [] {
    const char* text = std::getenv("ITEMPACK_NET_DEADLINE_SECONDS");
    if (text == nullptr) return kMaxTimeoutSeconds;
    const std::string_view digits(text);
    int seconds = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    if (error != std::errc() || end != digits.data() + digits.size() || seconds <= 0) {
      return kMaxTimeoutSeconds;
    }
    return std::min(seconds, kMaxTimeoutSeconds);
  }();
  return longest;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && common::FindTextIgnoreCase(a, b) == 0;
}

std::string WithoutBlanks(std::string_view text) {
  return common::ReplaceAll(common::ReplaceAll(text, " ", ""), "\xA1\xA1", "");
}

std::string EncodeBlanks(std::string_view address) {
  // Byte by byte: a blank must never reach libcurl, which rejects it, even after a
  // stray lead byte that would make a GBK-aware replace skip it.
  std::string encoded;
  encoded.reserve(address.size());
  for (const char byte : address) {
    if (byte == ' ') {
      encoded += "%20";
    } else {
      encoded += byte;
    }
  }
  return encoded;
}

std::string ProxyUrl(std::string_view proxy) {
  const std::string host_and_port = WithoutBlanks(proxy);
  return host_and_port.empty() ? std::string() : "http://" + host_and_port;
}

}  // namespace net
