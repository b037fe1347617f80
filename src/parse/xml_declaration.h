#pragma once

#include <string_view>

namespace parse {

// Whether an answer is read as UTF-8 and converted to GBK before parsing: its
// declaration names "utf-8", or the caller forces it; never when it names
// "gb2312". A declaration with a further attribute after the encoding names
// neither and is read byte for byte.
bool IsUtf8Answer(std::string_view text, bool force_utf8);

}  // namespace parse
