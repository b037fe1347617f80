#include "net/component_fetch.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "net/body_limits.h"
#include "net/cookie_harvest.h"
#include "net/curl_session.h"
#include "net/request_parts.h"
#include "net/transfer.h"
#include "net/transfer_failure.h"

namespace net {
namespace {

constexpr int kDefaultPhaseSeconds = 15;
// Long enough for the largest image a slow host sends whole.
constexpr int kDefaultDeadlineSeconds = 60;
constexpr auto kClockSlack = std::chrono::milliseconds(100);
// Plainly this program: image servers are not told it is a browser, and their
// logs tell the component's requests from the page engine's.
constexpr const char* kUserAgent = "itempack/" ITEMPACK_VERSION;

// A method must be an HTTP token: anything else would break the request line open.
bool IsToken(std::string_view method) {
  constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return !method.empty() && std::all_of(method.begin(), method.end(), [&](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 'a' && byte <= 'z') || kSymbols.find(c) != std::string_view::npos;
  });
}

HeaderList Headers(std::string_view address, const ComponentFetchOptions& options) {
  std::vector<std::string> lines = {
      "Referrer: " + (options.referrer.empty() ? std::string(address) : options.referrer),
      "Accept: " + std::string(kAcceptValue),
      "Accept-Language: zh-cn",
      "Content-Type: application/x-www-form-urlencoded",
  };
  if (!options.cookies.empty()) {
    lines.push_back("Cookie: " + options.cookies);
  }
  lines.emplace_back("Expect:");  // the component never waits for "100 Continue"
  HeaderList list;
  for (const std::string& line : lines) {
    AppendHeader(list, line);
  }
  return list;
}

void SetMethodAndBody(CURL* easy, const std::string& method, const std::string& body) {
  if (!body.empty()) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    if (method != "POST") {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
  } else if (method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
  } else if (method != "GET") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (EqualsIgnoreCase(method, "HEAD")) {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);  // a HEAD answer has no body to wait for
    }
  }
}

}  // namespace

FetchResult ComponentFetchResult(std::string_view address, const ComponentFetchOptions& options) {
  const std::string method = options.method.empty() ? "GET" : options.method;
  if (!IsToken(method)) {
    return {.body = {}, .failure = NotSent("the method is not an HTTP token")};
  }
  const EasyHandle easy_handle = NewSharedEasyHandle();
  if (!easy_handle) {
    return {.body = {}, .failure = NotSent("libcurl could not start a transfer")};
  }
  CURL* const easy = easy_handle.get();
  const long seconds =
      std::min(options.timeout_seconds > 0 ? options.timeout_seconds : kDefaultPhaseSeconds,
               LongestCallSeconds());
  const int deadline =
      std::min(options.deadline_seconds > 0 ? options.deadline_seconds : kDefaultDeadlineSeconds,
               LongestCallSeconds());
  const std::size_t max_body_bytes =
      options.max_body_bytes > 0 ? options.max_body_bytes : kMaxImageBytes;
  const HeaderList headers = Headers(address, options);

  SetRequestBasics(easy, EncodeBlanks(address), headers, ProxyUrl(options.proxy));
  FollowRedirects(easy);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
  // Name resolution and connecting share the first limit; sending and receiving
  // end when no byte moved for the same time.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, seconds * 1000);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, seconds);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(deadline) * 1000);
  if (!options.proxy_user.empty()) {
    curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, options.proxy_user.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, options.proxy_password.c_str());
  }
  SetMethodAndBody(easy, method, options.body);

  const auto start = std::chrono::steady_clock::now();
  TransferOutcome outcome = RunTransfer(easy, max_body_bytes, options.stop, nullptr);
  // libcurl names one time-out for both limits; the deadline is the one that
  // applied once (about) the whole time has passed. libcurl counts from its own
  // start, a moment after ours, and may end a hair before the full time.
  const bool deadline_passed =
      std::chrono::steady_clock::now() - start + kClockSlack >= std::chrono::seconds(deadline);
  FetchFailure failure =
      TransferFailure(easy, outcome,
                      {.seconds = deadline_passed ? deadline : static_cast<int>(seconds),
                       .per_phase = !deadline_passed,
                       .proxy = WithoutBlanks(options.proxy),
                       .max_body_bytes = max_body_bytes});
  if (outcome.stopped || outcome.code != CURLE_OK) {
    return {.body = {}, .failure = std::move(failure)};
  }
  if (options.returned_cookies != nullptr) {
    AppendHarvestedCookies(outcome.head, *options.returned_cookies);
  }
  return {.body = std::move(outcome.body), .failure = std::move(failure)};
}

std::string ComponentFetch(std::string_view address, const ComponentFetchOptions& options) {
  return ComponentFetchResult(address, options).body;
}

}  // namespace net
