#include "collect/page_text.h"

#include "common/encoding.h"
#include "common/gbk_text.h"

using namespace common::literals;

namespace collect {

std::string PageText(std::string body) {
  // One pass, in place: a CR before an LF goes (the result-page patterns end
  // their lines with LF alone), a zero byte becomes a space.
  std::size_t kept = 0;
  for (std::size_t at = 0; at < body.size(); ++at) {
    const char byte = body[at];
    if (byte == '\r' && at + 1 < body.size() && body[at + 1] == '\n') continue;
    body[kept++] = byte == '\0' ? ' ' : byte;
  }
  body.resize(kept);
  return body;
}

std::string_view ScanRegion(std::string_view page_text) {
  static const std::string kSortMarker = "排序"_gbk;
  static const std::string kPageJumpMarker = "到第"_gbk;
  const std::size_t sort = common::FindText(page_text, kSortMarker);
  const std::size_t start = sort == common::kNotFound ? 0 : sort + kSortMarker.size();
  const std::size_t end = common::FindText(page_text, kPageJumpMarker, start);
  if (end == common::kNotFound) return {};
  return page_text.substr(start, end - start);
}

}  // namespace collect
