#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

// The Accept value both clients send.
inline constexpr std::string_view kAcceptValue =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

// libcurl refuses larger time-outs (it counts milliseconds in an int).
inline constexpr int kMaxTimeoutSeconds = 2147483;

// The most seconds one call of either client may last, whatever its caller
// asks: $ITEMPACK_NET_DEADLINE_SECONDS when it holds a positive whole number,
// else kMaxTimeoutSeconds. It only ever shortens a limit, so that a test (or a
// user on a poor line who would rather fail fast) sees a stalled host fail
// without waiting out the full deadline.
int LongestCallSeconds();

// A value of $ITEMPACK_NET_DEADLINE_SECONDS as read: the seconds when it is a
// positive whole number (kMaxTimeoutSeconds at most); otherwise none, and a
// problem when it was there but not such a number.
struct DeadlineSetting {
  std::optional<int> seconds;
  // "ITEMPACK_NET_DEADLINE_SECONDS=abc is not a positive whole number; ignored"
  std::string problem;

  bool operator==(const DeadlineSetting&) const = default;
};
DeadlineSetting ReadDeadlineSetting(const char* text);  // nullptr: unset

// The problem of this process's variable, empty when it reads or is unset or
// empty. The programs' mains tell it, once; net itself says nothing.
std::string DeadlineVariableProblem();

// ASCII letters compared without regard to case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The text without its blanks (one-byte and ideographic spaces).
std::string WithoutBlanks(std::string_view text);

// Blanks travel as %20; every other byte of the address goes out as it is.
std::string EncodeBlanks(std::string_view address);

// "host:port" as libcurl's proxy URL; empty (no proxy) when it is blank.
std::string ProxyUrl(std::string_view proxy);

}  // namespace net
