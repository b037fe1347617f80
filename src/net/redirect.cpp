/*
 * Reads where a finished libcurl transfer is redirected and gives the origin of an address, using
 * libcurl's URL API for both. Part copies one piece of a parsed URL and frees libcurl's string.
 * RedirectOf checks the status before it scans the collected head text with LocationOf, then
 * resolves the Location against the transfer's effective URL. OriginOf compares as lower-case
 * scheme, host and port.
 */
#include "net/redirect.h"

#include <algorithm>
#include <memory>

#include "common/gbk_text.h"
#include "net/request_parts.h"

namespace net {
namespace {

// Owning the CURLU handle frees it on every return path.
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

// A libcurl error and an absent part both give an empty string. The text is copied out before the
// unique_ptr frees libcurl's buffer.
std::string Part(CURLU* url, CURLUPart part, unsigned int flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, flags) != CURLUE_OK || raw == nullptr) return {};
  const std::unique_ptr<char, CurlTextDeleter> text(raw);
  return text.get();
}

// The value of the answer's first Location line, without the blanks around it.
std::string LocationOf(std::string_view head) {
  constexpr std::string_view kName = "Location:";
  while (!head.empty()) {
    // A last line without CRLF runs to the end of the head, and the capped remove_prefix never
    // passes the end. "HTTP/1.1 302 Found\r\nlocation:  /a \r\n" yields "/a".
    const std::size_t end = std::min(head.find("\r\n"), head.size());
    const std::string_view line = head.substr(0, end);
    head.remove_prefix(std::min(end + 2, head.size()));
    if (line.size() >= kName.size() && EqualsIgnoreCase(line.substr(0, kName.size()), kName)) {
      return std::string(common::Trim(line.substr(kName.size())));
    }
  }
  return {};
}

}  // namespace

std::optional<NextHop> RedirectOf(CURL* easy, std::string_view head) {
  long status = 0;
  char* effective = nullptr;
  // Only statuses 300 to 399 with a known effective URL go on; 200 or 404 give nullopt.
  if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 300 ||
      status > 399 || curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK ||
      effective == nullptr) {
    return std::nullopt;
  }
  const std::string location = LocationOf(head);
  if (location.empty()) return std::nullopt;
  const Url url(curl_url());
  // The flags libcurl follows with: blanks and bytes past ASCII are
  // percent-encoded, dot segments stay as sent.
  constexpr unsigned int kFlags = CURLU_PATH_AS_IS | CURLU_ALLOW_SPACE | CURLU_NON_SUPPORT_SCHEME;
  // Setting the effective URL first makes it the base, so the second set resolves a relative
  // Location against it; an absolute Location replaces it.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, effective, kFlags) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, location.c_str(), kFlags | CURLU_URLENCODE) !=
          CURLUE_OK) {
    // This is still a redirect, only one whose target cannot be read. An empty url tells it apart
    // from nullopt.
    return NextHop{};
  }
  return NextHop{.url = Part(url.get(), CURLUPART_URL),
                 .scheme = common::FoldAsciiCase(Part(url.get(), CURLUPART_SCHEME))};
}

std::string OriginOf(const std::string& url) {
  const Url parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(),
                              CURLU_PATH_AS_IS | CURLU_ALLOW_SPACE) != CURLUE_OK) {
    return {};
  }
  return common::FoldAsciiCase(Part(parsed.get(), CURLUPART_SCHEME) + "://" +
                               Part(parsed.get(), CURLUPART_HOST) + ":" +
                               Part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT));
}

}  // namespace net
