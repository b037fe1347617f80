/*
 * Wraps libcurl's easy interface for the market tests. Fetch builds one transfer from a URL and a
 * FetchOptions, and two callbacks stream the body and header bytes into a Fetched. It then stores
 * libcurl's result code and the HTTP status. Fetched's header lookups scan that stored head line
 * by line and match names in any case. Trusting makes options that verify https against one
 * certificate file, and QueryEscaped percent-escapes a query value through libcurl.
 */
#include "https_client.h"

#include <algorithm>
#include <cctype>

namespace market {
namespace {

// libcurl hands over size*count bytes per call. Returning that same count tells it every byte was
// taken; any other count makes libcurl abort the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<Fetched*>(target)->body.append(data, size * count);
  return size * count;
}

// A redirect's answer comes first; only the last answer's head is kept.
size_t AppendHead(char* data, size_t size, size_t count, void* target) {
  auto& head = static_cast<Fetched*>(target)->head;
  const std::string_view line(data, size * count);
  // libcurl passes header lines one per call, status line included, so clearing on each status
  // line drops a 302's lines once the following 200's status line arrives.
  if (line.starts_with("HTTP/")) head.clear();
  head.append(line);
  return size * count;
}

// std::equal with both end iterators also requires equal lengths. Bytes go through unsigned char
// before tolower, because a negative char is outside tolower's domain.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::vector<std::string> Fetched::Headers(std::string_view name) const {
  std::vector<std::string> values;
  std::string_view rest = head;
  // Lines end in CR LF. The last piece, with no CR LF after it, is still examined before the loop
  // breaks. A status line such as "HTTP/1.1 200 OK" has no colon and is skipped.
  while (!rest.empty()) {
    const auto end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    const auto colon = line.find(':');
    if (colon != std::string_view::npos && SameName(line.substr(0, colon), name)) {
      std::string_view value = line.substr(colon + 1);
      while (value.starts_with(' ')) value.remove_prefix(1);
      values.emplace_back(value);
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return values;
}

std::optional<std::string> Fetched::Header(std::string_view name) const {
  auto values = Headers(name);
  if (values.empty()) return std::nullopt;
  return values.front();
}

FetchOptions Trusting(std::string authority) {
  FetchOptions options;
  options.authority = std::move(authority);
  return options;
}

std::string QueryEscaped(std::string_view text) {
  char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  // The copy into result is made before curl_free releases libcurl's buffer; a null return gives
  // an empty string.
  std::string result = escaped != nullptr ? escaped : "";
  curl_free(escaped);
  return result;
}

Fetched Fetch(const std::string& url, const FetchOptions& options) {
  // A function-local static runs curl_global_init once, on the first Fetch, and every later call
  // reuses its result.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  Fetched fetched;
  CURL* curl = curl_easy_init();
  if (initialised != CURLE_OK || curl == nullptr) {
    fetched.result = CURLE_FAILED_INIT;
    return fetched;
  }
  curl_slist* headers = nullptr;
  for (const std::string& line : options.headers)
    headers = curl_slist_append(headers, line.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // No proxy for any host, IPv4 only, a ten-second cap on the whole transfer, and no signals used
  // for timeouts.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fetched);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, AppendHead);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &fetched);
  if (!options.authority.empty()) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, options.authority.c_str());
    // Only the given authority: the system's store must not vouch for the market.
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
  }
  if (options.follow_redirects) {
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // A fourth redirect makes the transfer fail with a libcurl error rather than follow it.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  }
  // Chunked decoding is turned off, so body keeps the chunk sizes and CR LF framing as they came.
  if (options.raw_body) curl_easy_setopt(curl, CURLOPT_HTTP_TRANSFER_DECODING, 0L);
  fetched.result = curl_easy_perform(curl);
  // The status is read even after a failed transfer; it stays 0 when no answer arrived.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &fetched.status);
  curl_easy_cleanup(curl);
  // The header list is freed only after the handle is cleaned up, since the handle refers to it
  // until then.
  curl_slist_free_all(headers);
  return fetched;
}

}  // namespace market
