#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace market {

using HeaderLine = std::pair<std::string, std::string>;

// One request as it arrived, so tests can check exactly what a client sent.
struct Request {
  std::string method;
  std::string target;  // path and query exactly as sent (absolute form through a proxy)
  std::string version;
  std::vector<HeaderLine> headers;  // in arrival order; value without the blanks around it
  std::string head;  // request line and header lines, byte for byte, with the blank line
  std::string body;
  bool over_tls = false;  // came inside TLS (the strict market's https)

  // The target's path: without the query, and without "http://authority" when the
  // request came to us as a proxy.
  std::string Path() const;
  // The raw value of the first query parameter with this name (not decoded).
  std::optional<std::string> QueryValue(std::string_view name) const;
  // The value of the first header line with this name, compared without regard to case.
  std::optional<std::string> Header(std::string_view name) const;
};

// Parses a head (the request line and header lines through the blank line),
// keeping the lines' order and exact bytes. Empty when it is not a request head.
std::optional<Request> ParseRequestHead(std::string head);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace market
