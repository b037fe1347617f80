#include "net/fetch_page.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include <curl/curl.h>

#include "common/gbk_text.h"
#include "net/address.h"
#include "net/body_limits.h"
#include "net/cookie_harvest.h"
#include "net/cookie_jar.h"
#include "net/curl_session.h"
#include "net/redirect.h"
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
  return (IsHttps(address) ? "https://" : "http://") + host + ":" + std::to_string(port) +
         EncodeBlanks(PathOf(address));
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

bool NamesCredentials(std::string_view line) {
  for (const std::string_view name : {"Authorization:", "Cookie:"}) {
    if (line.size() >= name.size() && EqualsIgnoreCase(line.substr(0, name.size()), name)) {
      return true;
    }
  }
  return false;
}

// libcurl takes one header per list entry and sends it as it is. Any line break,
// a bare "\n" too, ends a line here, so no entry carries a break onto the wire.
// Away from the first origin the caller's Authorization and Cookie lines stay
// behind, as they do when libcurl follows a redirect to another host.
HeaderList HeaderLines(std::string_view text, bool empty_post, bool first_origin) {
  HeaderList list;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (!line.empty() && (first_origin || !NamesCredentials(line))) {
      AppendHeader(list, std::string(line));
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

// What the hops of one call share.
struct Call {
  CURL* easy;
  const FetchOptions& options;
  std::string first_origin;
  const HeaderList& first_headers;
  const HeaderList& other_headers;
  std::string user;
  std::string password;
  bool use_jar;
  std::chrono::steady_clock::time_point deadline;
  std::size_t max_body_bytes;
};

// Sets what depends on where the hop goes: the header lines and credentials of
// its origin, and the jar's cookies for its address beside the caller's.
void PrepareHop(const Call& call, const std::string& url) {
  CURL* const easy = call.easy;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  const bool first_origin = OriginOf(url) == call.first_origin;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER,
                   (first_origin ? call.first_headers : call.other_headers).get());
  const bool credentials = first_origin && (!call.user.empty() || !call.password.empty());
  curl_easy_setopt(easy, CURLOPT_USERNAME, credentials ? call.user.c_str() : nullptr);
  curl_easy_setopt(easy, CURLOPT_PASSWORD, credentials ? call.password.c_str() : nullptr);

  std::string cookies = call.use_jar ? JarCookiesFor(url) : std::string();
  if (!common::Trim(call.options.cookies).empty()) {
    cookies += (cookies.empty() ? "" : "; ") + call.options.cookies;
  }
  // libcurl copies the text.
  curl_easy_setopt(easy, CURLOPT_COOKIE, cookies.empty() ? nullptr : cookies.c_str());
}

// A redirect that ends the call instead of being followed.
void EndAtRedirect(TransferOutcome& outcome, CURLcode code, std::string text) {
  outcome.code = code;
  outcome.error_text = std::move(text);
  outcome.body.clear();
}

// The hops of one call, each a transfer of its own, so that each carries the
// jar's cookies for where it goes: an http hop never gets a Secure cookie that an
// https hop before it got. The answer of the last hop is the call's, and `url`
// ends as that hop's address.
TransferOutcome RunHops(const Call& call, std::string& url, bool& cookie_set,
                        std::string& last_head) {
  TransferOutcome outcome;
  for (long redirects = 0;; ++redirects) {
    PrepareHop(call, url);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        call.deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      outcome = {};
      outcome.code = CURLE_OPERATION_TIMEDOUT;
      return outcome;
    }
    curl_easy_setopt(call.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    outcome = RunTransfer(call.easy, call.max_body_bytes, call.options.stop,
                          call.options.keep_window_responsive);
    if (outcome.response_received) last_head = outcome.head;
    if (outcome.cookie_set) {
      cookie_set = true;
      if (call.use_jar) TakeSetCookies(outcome.head, url);
    }
    if (outcome.stopped || outcome.code != CURLE_OK) return outcome;

    const std::optional<NextHop> next = RedirectOf(call.easy, outcome.head);
    if (!next) return outcome;
    if (redirects == kMaxRedirects) {
      EndAtRedirect(outcome, CURLE_TOO_MANY_REDIRECTS, "");
      return outcome;
    }
    if (next->url.empty()) {
      EndAtRedirect(outcome, CURLE_URL_MALFORMAT, "the redirect's address cannot be read");
      return outcome;
    }
    if (next->scheme != "http" && next->scheme != "https") {
      EndAtRedirect(outcome, CURLE_UNSUPPORTED_PROTOCOL,
                    "refused a redirect to a " + next->scheme + ": address");
      return outcome;
    }
    long status = 0;
    curl_easy_getinfo(call.easy, CURLINFO_RESPONSE_CODE, &status);
    // As browsers and libcurl do: 301, 302 and 303 turn a POST into a GET.
    if (status >= 301 && status <= 303) curl_easy_setopt(call.easy, CURLOPT_HTTPGET, 1L);
    url = next->url;
  }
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
  const int deadline =
      std::min(options.timeout_seconds > 0 ? options.timeout_seconds : kDefaultDeadlineSeconds,
               LongestCallSeconds());
  const std::string header_text = HeaderText(address, options, *method);
  const bool empty_post = *method == Method::kPost && options.body.empty();
  const HeaderList first_headers = HeaderLines(header_text, empty_post, true);
  const HeaderList other_headers = HeaderLines(header_text, empty_post, false);

  // http and https, on the first request and on redirects; every other scheme fails.
  SetRequestBasics(easy, *url, first_headers, ProxyUrl(options.proxy));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);

  // Explicit cookies replace the jar for this request, in both directions, unless
  // the caller asks to keep the jar; then the jar's cookies and these share a line.
  const bool explicit_cookies = !common::Trim(options.cookies).empty();
  const Call call{
      .easy = easy,
      .options = options,
      .first_origin = OriginOf(*url),
      .first_headers = first_headers,
      .other_headers = other_headers,
      .user = WithoutBlanks(options.user_name).empty() ? "" : options.user_name,
      .password = WithoutBlanks(options.password).empty() ? "" : options.password,
      .use_jar = !explicit_cookies || options.use_system_cookie_store,
      .deadline = std::chrono::steady_clock::now() + std::chrono::seconds(deadline),
      .max_body_bytes = options.max_body_bytes > 0 ? options.max_body_bytes : kMaxPageBytes};

  if (*method == Method::kPost) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(options.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, options.body.data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }

  bool cookie_set = false;
  std::string head;
  std::string final_address = *url;
  TransferOutcome outcome = RunHops(call, final_address, cookie_set, head);
  if (call.use_jar && cookie_set) {
    SaveCookieJar();
  }
  FetchFailure failure = TransferFailure(easy, outcome,
                                         {.seconds = deadline,
                                          .per_phase = false,
                                          .proxy = WithoutBlanks(options.proxy),
                                          .max_body_bytes = call.max_body_bytes});
  if (outcome.stopped || outcome.code == CURLE_OPERATION_TIMEDOUT || head.empty()) {
    return {.body = {}, .failure = std::move(failure)};
  }
  // A read error after the answer began still gives the body read so far.
  if (options.returned_headers != nullptr) {
    *options.returned_headers = head;
  }
  if (options.returned_cookies != nullptr) {
    *options.returned_cookies = HarvestCookies(head);
  }
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  return {.body = std::move(outcome.body),
          .failure = std::move(failure),
          .final_address = std::move(final_address),
          .status = static_cast<int>(status)};
}

std::string FetchPage(std::string_view address, const FetchOptions& options) {
  return FetchPageResult(address, options).body;
}

}  // namespace net
