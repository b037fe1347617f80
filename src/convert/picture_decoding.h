#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace convert {

// A decoded picture: four bytes a pixel (red, green, blue, and 255), rows
// top to bottom without padding, transparent parts already laid on white.
struct DecodedPicture {
  std::vector<unsigned char> rgba;
  int width = 0;
  int height = 0;
  std::string failure;  // why it did not decode (plain English); `rgba` is empty then
};

// Each reads the size first and refuses a picture over kMaxConvertedPixels
// (jpeg_conversion.h), or of a side JPEG cannot hold, before allocating its
// pixels. Failures are values: no exception leaves them.
DecodedPicture DecodeWebp(std::string_view bytes);
DecodedPicture DecodeAvif(std::string_view bytes);

}  // namespace convert
