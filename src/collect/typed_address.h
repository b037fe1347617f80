#pragma once

#include <string>
#include <string_view>

namespace collect {

// An address read the way a browser shows one: the blanks around it and its
// fragment ("#…", which a browser never sends) are left out, and it may start
// with "http://" or "https://" in any letter case, with or without a "/" after
// the host.
struct TypedAddress {
  std::string text;             // trimmed, without the fragment
  std::string scheme = "http";  // "http" or "https" in lower case; "http" when it names none
  std::string host;             // trimmed, may carry ":port"; empty when it names none
};

// The host is what follows the first "http://" or "https://" up to the first
// "/" or "?" (or the end).
TypedAddress ReadTypedAddress(std::string_view address);

}  // namespace collect
