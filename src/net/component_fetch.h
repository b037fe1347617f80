#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

#include "net/fetch_result.h"

namespace net {

// The optional arguments of ComponentFetch, in their order. Texts are GBK bytes.
struct ComponentFetchOptions {
  std::string method{};   // sent as written; empty: "GET"
  std::string body{};     // sent when not empty, whatever the method
  std::string cookies{};  // a Cookie header value, sent when not empty
  // In and out: the cookies the answer sets are appended, after "; " when it holds text.
  std::string* returned_cookies = nullptr;
  std::string proxy{};  // "host:port" of an HTTP proxy; empty: direct
  // Limit of each phase: connecting, and any stretch without progress while sending
  // or receiving. 0 or less: 15. deadline_seconds limits the whole call.
  int timeout_seconds = 0;
  std::string proxy_user{};
  std::string proxy_password{};
  std::string referrer{};  // the "Referrer" header; empty: the address
  std::stop_token stop{};  // a stop aborts the transfer: empty result
  // The limit of the whole call, so that a host sending a byte now and then
  // cannot hold it for ever. 0 or less: 60.
  int deadline_seconds = 0;
  // The most bytes the body may have; past it the call fails as kTooLarge.
  // 0: kMaxImageBytes (body_limits.h), as the component fetches images.
  std::size_t max_body_bytes = 0;
};

// The second HTTP client, used first for description images: http and https, its
// own header set (note "Referrer" with a double r), the user agent
// "itempack/VERSION", per-phase time-outs, a deadline and no cookie jar. Redirects are
// followed, at most 10, to http and https only. Returns the response body (an
// error page's too); empty when the request failed in any phase (an https
// certificate that does not verify too) or was stopped.
std::string ComponentFetch(std::string_view address, const ComponentFetchOptions& options = {});

// ComponentFetch, and why it failed: the body is the one ComponentFetch returns.
// An answer with a status outside 2xx and 3xx keeps its body and fails with
// kHttpStatus.
FetchResult ComponentFetchResult(std::string_view address,
                                 const ComponentFetchOptions& options = {});

}  // namespace net
