#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <curl/curl.h>

namespace market {

// How a test fetches from the strict market: libcurl, never a proxy, at most ten
// seconds a transfer.
struct FetchOptions {
  std::string authority;             // the certificate file https must verify against
  std::vector<std::string> headers;  // extra request header lines
  bool follow_redirects = false;     // at most three
  bool raw_body = false;             // a chunked body as it came, framing and all
};

struct Fetched {
  CURLcode result = CURLE_OK;
  long status = 0;
  std::string head;  // the last answer's status line and header lines
  std::string body;

  // The value of the first header line with this name (any case) in the head.
  std::optional<std::string> Header(std::string_view name) const;
  // The values of every such line, in order.
  std::vector<std::string> Headers(std::string_view name) const;
};

FetchOptions Trusting(std::string authority);

// The text as one query value, escaped by libcurl (all but A-Z a-z 0-9 - . _ ~).
std::string QueryEscaped(std::string_view text);

Fetched Fetch(const std::string& url, const FetchOptions& options);

}  // namespace market
