#pragma once

#include <string>
#include <string_view>

namespace convert {

// GBK text as UTF-16LE bytes, without a byte order mark; bytes that are not
// GBK text become "?".
std::string Utf16LeOfGbk(std::string_view gbk);

// UTF-16LE bytes as GBK text: an unpaired surrogate, a last odd byte and a
// character GBK lacks each become "?".
std::string GbkOfUtf16Le(std::string_view utf16le);

}  // namespace convert
