#pragma once

#include <string>
#include <string_view>

namespace common {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut off at the end.
bool IsValidUtf8(std::string_view bytes);

// Appends the code point as UTF-8; one that UTF-8 cannot carry (a surrogate,
// or above U+10FFFF) as U+FFFD.
void AppendUtf8(std::string& text, char32_t code_point);

}  // namespace common
