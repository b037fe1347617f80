/*
 * Parses a raw HTTP request head into a Request and answers lookups on it. ParseRequestHead splits
 * the request line at its first and last space and each header line at its first colon. Path,
 * QueryValue and Header then read the stored target and headers without decoding them.
 */
#include "market/request.h"

#include <algorithm>
#include <cctype>

namespace market {
namespace {

constexpr std::string_view kCrlf = "\r\n";

std::string_view TrimBlanks(std::string_view text) {
  // A value of only blanks gives an empty view.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string_view QueryOf(std::string_view target) {
  const auto mark = target.find('?');
  // With no '?' the query is empty, so QueryValue finds nothing.
  return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The four-iterator form of std::equal also compares lengths, so "Host" does not match
  // "Hostname".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string Request::Path() const {
  std::string_view path = target;
  if (path.starts_with("http://")) {
    const auto slash = path.find('/', 7);
    path = slash == std::string_view::npos ? std::string_view("/") : path.substr(slash);
  }
  return std::string(path.substr(0, path.find('?')));
}

std::optional<std::string> Request::QueryValue(std::string_view name) const {
  std::string_view query = QueryOf(target);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    // A pair without '=' matches with an empty value; "a&b=1" asked for "a" gives "".
    if (pair.substr(0, eq) == name) {
      return std::string(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    }
    // Empty pairs, as in "&&", match no name and are passed over.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
  }
  return std::nullopt;
}

std::optional<std::string> Request::Header(std::string_view name) const {
  for (const auto& [header_name, value] : headers) {
    if (EqualsIgnoreCase(header_name, name)) {
      return value;
    }
  }
  return std::nullopt;
}

std::optional<Request> ParseRequestHead(std::string head) {
  if (!head.ends_with("\r\n\r\n")) {
    return std::nullopt;
  }
  Request request;
  // Every line, the request line included, keeps its "\r\n"; the blank line is left out.
  std::string_view rest = std::string_view(head).substr(0, head.size() - kCrlf.size());
  const auto line_end = rest.find(kCrlf);
  if (line_end == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view request_line = rest.substr(0, line_end);
  const auto first_space = request_line.find(' ');
  const auto last_space = request_line.rfind(' ');
  // first_space == last_space means there is only one space; first_space == 0 means the method is
  // empty. Because the split uses the first and last spaces, a target containing spaces stays
  // whole.
  if (first_space == std::string_view::npos || first_space == last_space || first_space == 0) {
    return std::nullopt;
  }
  request.method = request_line.substr(0, first_space);
  request.target = request_line.substr(first_space + 1, last_space - first_space - 1);
  request.version = request_line.substr(last_space + 1);
  if (!request.version.starts_with("HTTP/") || request.target.empty()) {
    return std::nullopt;
  }
  rest.remove_prefix(line_end + kCrlf.size());
  while (!rest.empty()) {
    const auto end = rest.find(kCrlf);
    if (end == std::string_view::npos) {
      return std::nullopt;
    }
    const std::string_view line = rest.substr(0, end);
    const auto colon = line.find(':');
    // A line without a colon, or with an empty name, rejects the whole head.
    if (colon == std::string_view::npos || colon == 0) {
      return std::nullopt;
    }
    // The name is kept exactly as sent; only spaces and tabs around the value are trimmed.
    request.headers.emplace_back(line.substr(0, colon), TrimBlanks(line.substr(colon + 1)));
    rest.remove_prefix(end + kCrlf.size());
  }
  // head is moved only now, because rest and every view above point into it; moving it earlier
  // could leave those views dangling.
  request.head = std::move(head);
  return request;
}

}  // namespace market
