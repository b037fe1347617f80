#include "net/fetch_page.h"

#include <algorithm>
#include <optional>

#include <curl/curl.h>

#include "common/gbk_text.h"
#include "net/address.h"
#include "net/cookie_harvest.h"
#include "net/cookie_jar.h"
#include "net/curl_session.h"
#include "net/request_parts.h"
#include "net/transfer.h"
#include "net/transfer_failure.h"

namespace net {
namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr int kDefaultDeadlineSeconds = 90;

enum class Method { kGet, kPost };

std::optional<Method> MethodOf(std::string_view method) {
  if (method.empty() || EqualsIgnoreCase(method, "GET")) {
    return Method::kGet;
  }
  if (EqualsIgnoreCase(method, "POST")) {
    return Method::kPost;
  }
  return std::nullopt;
}

// The address as libcurl gets it: the split host, port and path put back together.
std::optional<std::string> WireUrl(std::string_view address) {
  const std::string host = HostOf(address);
  const int port = PortOf(address);
  if (host.empty() || port < 1 || port > 65535) {
    return std::nullopt;
  }
  return "http://" + host + ":" + std::to_string(port) + EncodeBlanks(PathOf(address));
}

// The header text: the caller's lines, then each default line whose name the text
// does not hold yet (searched without regard to case). A POST body gets its
// Content-Length from libcurl, right after these lines: libcurl drops it when a
// redirect turns the POST into a GET, where a stale length would hang the server.
std::string HeaderText(std::string_view address, const FetchOptions& options, Method method) {
  std::string text = options.headers;
  if (!common::ContainsTextIgnoreCase(text, "Accept: ")) {
    text += "Accept: " + std::string(kAcceptValue) + "\r\n";
  }
  if (!common::ContainsTextIgnoreCase(text, "Referer: ")) {
    text += "Referer: " + std::string(address) + "\r\n";
  }
  if (!common::ContainsTextIgnoreCase(text, "Accept-Language: ")) {
    text += "Accept-Language: zh-cn\r\n";
  }
  if (method == Method::kPost && !options.body.empty() &&
      !common::ContainsTextIgnoreCase(text, "Content-Type: ")) {
    text += "Content-Type: application/x-www-form-urlencoded\r\n";
  }
  return text;
}

// libcurl takes one header per list entry and sends it as it is. Any line break,
// a bare "\n" too, ends a line here, so no entry carries a break onto the wire.
HeaderList HeaderLines(std::string_view text, bool empty_post) {
  HeaderList list;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    if (end > start) {
      AppendHeader(list, std::string(text.substr(start, end - start)));
    }
    start = end + 1;
  }
  // An empty value removes a line libcurl would add by itself: we send our own
  // Accept and Content-Type, never "Expect: 100-continue", and an empty POST goes
  // without Content-Length.
  for (const char* own : {"Accept:", "Expect:", "Content-Type:"}) {
    AppendHeader(list, own);
  }
  if (empty_post) {
    AppendHeader(list, "Content-Length:");
  }
  return list;
}

}  // namespace

FetchResult FetchPageResult(std::string_view address, const FetchOptions& options) {
  const std::optional<Method> method = MethodOf(options.method);
  if (!method) {
    return {.body = {}, .failure = NotSent("the method is neither GET nor POST")};
  }
  const std::optional<std::string> url = WireUrl(address);
  if (!url) {
    return {.body = {}, .failure = NotSent("not an http:// address with a host and a valid port")};
  }
  const EasyHandle easy_handle = NewSharedEasyHandle();
  if (!easy_handle) {
    return {.body = {}, .failure = NotSent("libcurl could not start a transfer")};
  }
  CURL* const easy = easy_handle.get();
  const int deadline = options.timeout_seconds > 0
                           ? std::min(options.timeout_seconds, kMaxTimeoutSeconds)
                           : kDefaultDeadlineSeconds;
  const HeaderList headers = HeaderLines(HeaderText(address, options, *method),
                                         *method == Method::kPost && options.body.empty());

  // "https://" and every other scheme fail, on the first request and on redirects.
  SetRequestBasics(easy, *url, "http", headers, ProxyUrl(options.proxy));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(deadline));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);

  const std::string user = WithoutBlanks(options.user_name).empty() ? "" : options.user_name;
  const std::string password = WithoutBlanks(options.password).empty() ? "" : options.password;
  if (!user.empty() || !password.empty()) {
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
  }

  // Explicit cookies replace the jar for this request, in both directions, unless
  // the caller asks to keep the jar; then the jar's cookies and these share a line.
  const bool explicit_cookies = !common::Trim(options.cookies).empty();
  const bool use_jar = !explicit_cookies || options.use_system_cookie_store;
  if (use_jar) {
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  }
  if (explicit_cookies) {
    curl_easy_setopt(easy, CURLOPT_COOKIE, options.cookies.c_str());
  }

  if (*method == Method::kPost) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(options.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, options.body.data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }

  TransferOutcome outcome = RunTransfer(easy, options.stop, options.keep_window_responsive);
  if (use_jar && outcome.cookie_set) {
    SaveCookieJar();
  }
  FetchFailure failure = TransferFailure(
      easy, outcome,
      {.seconds = deadline, .per_phase = false, .proxy = WithoutBlanks(options.proxy)});
  if (outcome.stopped || outcome.code == CURLE_OPERATION_TIMEDOUT || !outcome.response_received) {
    return {.body = {}, .failure = std::move(failure)};
  }
  // A read error after the answer began still gives the body read so far.
  if (options.returned_headers != nullptr) {
    *options.returned_headers = outcome.head;
  }
  if (options.returned_cookies != nullptr) {
    *options.returned_cookies = HarvestCookies(outcome.head);
  }
  return {.body = std::move(outcome.body), .failure = std::move(failure)};
}

std::string FetchPage(std::string_view address, const FetchOptions& options) {
  return FetchPageResult(address, options).body;
}

}  // namespace net
