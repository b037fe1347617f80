#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

#include "net/fetch_result.h"

namespace common {
class UiThread;
}

namespace net {

// The optional arguments of FetchPage, in their order. Texts are GBK bytes.
struct FetchOptions {
  std::string method{};   // "GET" (also when empty) or "POST", in any case
  std::string body{};     // the body of a POST, sent unchanged
  std::string cookies{};  // a Cookie header value; when given, the jar is left out
  std::string* returned_cookies = nullptr;  // receives "name=value; ..." set by the answer
  std::string proxy{};                      // "host:port" of an HTTP proxy; empty: direct
  int timeout_seconds = 0;                  // deadline of the whole call; 0 or less: 90
  // When set and called on its window thread, pending window events run while waiting.
  common::UiThread* keep_window_responsive = nullptr;
  std::string headers{};    // extra request header lines, each ending with "\r\n"
  std::string user_name{};  // server authentication (basic)
  std::string password{};
  std::string* returned_headers = nullptr;  // receives the raw response header block
  bool use_system_cookie_store = false;     // keep the jar even with explicit cookies
  std::stop_token stop{};                   // a stop aborts the transfer: empty result
  // The most bytes the body may have; past it the call fails as kTooLarge with an
  // empty body. 0: kMaxPageBytes (body_limits.h).
  std::size_t max_body_bytes = 0;
};

// Fetches one "http://" or "https://" address with GET or POST and returns the
// response body (an error page's too). Empty when the call failed (an https
// certificate that does not verify too), the deadline passed, or it was stopped;
// the out arguments are then left as they were. Redirects are followed, at most
// 10, to http and https only; credentials go to the first origin alone. Nothing
// is cached, and cookies come from and go to the shared jar (cookie_jar.h) on
// every hop. Any thread may call it; it blocks the caller for at most the deadline.
// A body cut short of its declared length fails as kTruncated and keeps what came.
std::string FetchPage(std::string_view address, const FetchOptions& options = {});

// FetchPage, and why it failed: the body is the one FetchPage returns. An answer
// with a status outside 2xx and 3xx keeps its body and fails with kHttpStatus.
FetchResult FetchPageResult(std::string_view address, const FetchOptions& options = {});

}  // namespace net
