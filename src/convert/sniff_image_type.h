#pragma once

#include <string>
#include <string_view>

namespace convert {

// The file type of an image by its first bytes: "jpg", "tga", "gif", "png",
// "bmp", "tiff", "ico", "iff" or "ani". Anything else gives the first ten
// characters of the bytes' hexadecimal rendering followed by ".JPG" (".JPG"
// alone for no bytes). The rendering writes a zero byte as "00" and any other
// byte in upper case without a leading zero ("A" for 0A), as the type table
// expects.
std::string SniffImageType(std::string_view bytes);

}  // namespace convert
