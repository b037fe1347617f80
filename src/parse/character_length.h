#pragma once

#include <cstddef>
#include <string_view>

#include "common/gbk_text.h"

namespace parse {

// Bytes taken by the character that starts at `at`: a lead byte takes the
// byte after it along, so that byte is never read as syntax of its own.
inline std::size_t CharacterLength(std::string_view text, std::size_t at) {
  return common::IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

}  // namespace parse
