#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The codecs the image servers and the tests make pictures with: libwebp,
// libavif and libturbojpeg, as the marketplace's own servers would.
namespace market {

// Rows top to bottom without padding, `channels` bytes a pixel: 3 for red,
// green and blue, 4 with alpha (straight, not premultiplied) after them.
struct Pixels {
  int width = 0;
  int height = 0;
  int channels = 3;
  std::vector<unsigned char> bytes;
};

enum class WebpCompression { kLossy, kLossless };

// The pixels as a still WebP, alpha kept when they have it; empty when libwebp fails.
std::string EncodeWebp(const Pixels& pixels, WebpCompression compression);

// The pixels as a still AVIF (4:4:4, 8 bits, alpha kept when they have it),
// by libavif's first AV1 encoder; empty when it fails.
std::string EncodeAvif(const Pixels& pixels);

// A JPEG's pixels as RGB; nothing when it does not decode.
std::optional<Pixels> DecodeJpeg(std::string_view jpeg);

}  // namespace market
