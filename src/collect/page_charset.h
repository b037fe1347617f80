#pragma once

#include <string>
#include <string_view>

namespace collect {

enum class PageCharset { kUtf8, kGbk };

// How a saved page, a JSON answer or a text is to be read: as its first
// <meta> charset (within the first 64 KiB) names it, GBK under any of its
// labels or UTF-8; without one, UTF-8 when the bytes are valid UTF-8, else GBK.
PageCharset CharsetOf(std::string_view bytes);

// The bytes as UTF-8, converted when they are GBK (see common::GbkToUtf8 for
// bytes that are not GBK either).
std::string Utf8TextOf(std::string_view bytes);

}  // namespace collect
