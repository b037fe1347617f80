#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace market {

inline constexpr std::size_t kPageChunkBytes = 256;

// The chunk sizes the strict market sends a GBK page in: the first chunk ends
// between the two bytes of the page's first double-byte character, the others
// are kPageChunkBytes long, so characters are cut wherever they fall.
std::vector<std::size_t> PageChunkSizes(std::string_view gbk);

// Every "\n" not already after "\r" as "\r\n".
std::string WithCrLfLineEnds(std::string_view text);

}  // namespace market
