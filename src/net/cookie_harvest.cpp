#include "net/cookie_harvest.h"

#include "common/gbk_text.h"

namespace net {
namespace {

// The text between the first `start` and the next ";" after it; empty when either
// is missing.
std::string_view BetweenAndSemicolon(std::string_view line, std::string_view start) {
  const std::size_t begin = common::FindText(line, start);
  if (begin == common::kNotFound) {
    return {};
  }
  const std::size_t value = begin + start.size();
  const std::size_t end = common::FindText(line, ";", value);
  return end == common::kNotFound ? std::string_view() : line.substr(value, end - value);
}

}  // namespace

std::string HarvestCookies(std::string_view header_block) {
  std::string cookies;
  AppendHarvestedCookies(header_block, cookies);
  return cookies;
}

void AppendHarvestedCookies(std::string_view header_block, std::string& cookies) {
  if (!common::ContainsText(header_block, "Set-Cookie:")) {
    return;
  }
  std::size_t line_start = 0;
  while (line_start < header_block.size()) {
    std::size_t line_end = common::FindText(header_block, "\r\n", line_start);
    if (line_end == common::kNotFound) {
      line_end = header_block.size();
    }
    const std::string_view line = header_block.substr(line_start, line_end - line_start);
    line_start = line_end + 2;
    if (!common::ContainsText(line, "Set-Cookie") || BetweenAndSemicolon(line, "=").empty()) {
      continue;
    }
    // A line that names Set-Cookie without being one (say "X-Set-Cookie-Note")
    // has no pair to give; adding "" would leave a stray "; " in the text.
    const std::string_view pair = common::Trim(BetweenAndSemicolon(line, "Set-Cookie:"));
    if (pair.empty()) {
      continue;
    }
    if (!cookies.empty()) {
      cookies += "; ";
    }
    cookies += pair;
  }
}

}  // namespace net
