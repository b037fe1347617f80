#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace convert {

// The quality a converted picture is encoded at: high enough that the
// marketplace's own recompression is the only loss a buyer could see.
inline constexpr int kJpegQuality = 95;

// A picture of more pixels than this is refused before its pixels are
// allocated: far more than any listing picture, and 400 MB decoded.
inline constexpr std::uint64_t kMaxConvertedPixels = 100'000'000;

struct JpegConversion {
  std::string jpeg;     // the JPEG's bytes; empty when the picture was not converted
  std::string failure;  // why not, one line of plain English (ASCII); empty when converted
};

// A WebP or AVIF picture (by its first bytes) decoded and encoded as a JPEG at
// kJpegQuality with 4:2:0 chroma, its transparent parts laid on white as the
// listing tool's white pages would show them; the first frame of an AVIF
// sequence. Any other bytes, a picture that does not decode (cut short,
// corrupt, animated WebP) and one over kMaxConvertedPixels give a failure.
JpegConversion ConvertToJpeg(std::string_view picture);

// The bytes a run writes for a picture.
struct ReadablePicture {
  std::string bytes;
  std::string failure;  // ConvertToJpeg's; the picture is not written then
};

// The picture as the listing tool reads it: WebP and AVIF converted to JPEG;
// any other bytes, images or not, as they came.
ReadablePicture MakeReadable(std::string bytes);

}  // namespace convert
