#pragma once

#include <string>
#include <string_view>

namespace common {

// MD5 (RFC 1321) of the bytes, as 32 hexadecimal digits.
std::string Md5Hex(std::string_view bytes);
std::string Md5HexUpper(std::string_view bytes);

// Characters 9 to 24 (1-based) of the lower-case digest.
std::string ShortDigest(std::string_view bytes);

}  // namespace common
