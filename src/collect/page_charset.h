#pragma once

#include <string>
#include <string_view>

namespace collect {

enum class PageCharset { kUtf8, kGbk };

// How a saved page, a JSON answer or a text is to be read: as GBK when its
// first <meta> charset (within the first 64 KiB) is one of GBK's labels, or
// when the bytes are not valid UTF-8 (a character cut off at the very end
// aside); else as UTF-8.
PageCharset CharsetOf(std::string_view bytes);

// The bytes as UTF-8, converted when they are GBK (see common::GbkToUtf8 for
// bytes that are not GBK either).
std::string Utf8TextOf(std::string_view bytes);

}  // namespace collect
