/*
 * Computes how the strict market cuts a GBK page into chunks, and converts bare line feeds to
 * CRLF.
 */
#include "market/page_framing.h"

#include "common/gbk_text.h"

namespace market {

std::vector<std::size_t> PageChunkSizes(std::string_view gbk) {
  // When the page has no double-byte character, the first chunk is a full kPageChunkBytes.
  std::size_t first = kPageChunkBytes;
  for (std::size_t at = 0; at < gbk.size(); at += common::CharacterLength(gbk, at)) {
    if (common::CharacterLength(gbk, at) == 2) {
      // For a double-byte character at offset 10, the first chunk is 11 bytes: it ends after the
      // lead byte.
      first = at + 1;
      break;
    }
  }
  std::vector<std::size_t> sizes{first};
  // For a 600-byte page with a first chunk of 11, the sizes are 11, 256, 256 and 256, which
  // together reach 779.
  for (std::size_t sent = first; sent < gbk.size(); sent += kPageChunkBytes) {
    sizes.push_back(kPageChunkBytes);
  }
  return sizes;
}

std::string WithCrLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) {
      out += '\r';
    }
    out += text[at];
  }
  return out;
}

}  // namespace market
