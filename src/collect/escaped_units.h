#pragma once

#include <cstddef>
#include <string_view>

// Addresses inside pages come written plain, HTML-escaped or JSON-escaped:
// these read one ASCII character through whichever escape it wears.
namespace collect {

struct EscapedUnit {
  char c;              // the ASCII character meant; a byte above 0x7F stands for itself
  std::size_t length;  // of what is written
};

// The character at `at` (inside the text): "\/", "\u002F", "&amp;", "&#47;",
// "&#x2F;" and the like when they mean an ASCII character, else the byte.
EscapedUnit UnitAt(std::string_view text, std::size_t at);

// The length of a "/" in any of those forms that ends just before `end`; 0 when none does.
std::size_t SlashBefore(std::string_view text, std::size_t end);

}  // namespace collect
