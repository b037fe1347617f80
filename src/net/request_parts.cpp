#include "net/request_parts.h"

#include <algorithm>
#include <cstdlib>

#include "common/gbk_text.h"

namespace net {

namespace {

constexpr const char* kDeadlineVariable = "ITEMPACK_NET_DEADLINE_SECONDS";

const DeadlineSetting& ProcessDeadline() {
  // Read once: the environment does not change under a running program.
  static const DeadlineSetting setting = ReadDeadlineSetting(std::getenv(kDeadlineVariable));
  return setting;
}

}  // namespace

DeadlineSetting ReadDeadlineSetting(const char* text) {
  if (text == nullptr || *text == '\0') return {};
  const std::string_view digits(text);
  // Digits only: no sign, blank or point. A number past the limit is capped, not refused.
  long long seconds = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') {
      seconds = 0;
      break;
    }
    seconds = std::min<long long>(seconds * 10 + (digit - '0'), kMaxTimeoutSeconds);
  }
  if (seconds <= 0) {
    return {.seconds = std::nullopt,
            .problem = std::string(kDeadlineVariable) + "=" + std::string(digits) +
                       " is not a positive whole number; ignored"};
  }
  return {.seconds = static_cast<int>(seconds), .problem = {}};
}

std::string DeadlineVariableProblem() { return ProcessDeadline().problem; }

int LongestCallSeconds() { return ProcessDeadline().seconds.value_or(kMaxTimeoutSeconds); }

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
