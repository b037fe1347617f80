/*
 * Builds 40 by 30 sample pictures with a colour gradient, either opaque or with the left half
 * fully transparent, and offers helpers to read a pixel's colour and compare two colours within a
 * tolerance.
 */
#include "sample_pictures.h"

#include <cstdlib>

namespace convert {
namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;

market::Pixels Gradient(int channels) {
  market::Pixels pixels{.width = kWidth, .height = kHeight, .channels = channels, .bytes = {}};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Red rises by 5 per column from 40 to 235, green falls by 5 per row from 200 to 55, and
      // blue stays at 60.
      pixels.bytes.push_back(static_cast<unsigned char>(40 + x * 5));
      pixels.bytes.push_back(static_cast<unsigned char>(200 - y * 5));
      pixels.bytes.push_back(60);
      // Alpha is 0 for x below 20 and 255 from 20 on.
      if (channels == 4) pixels.bytes.push_back(x < kWidth / 2 ? 0 : 255);
    }
  }
  return pixels;
}

}  // namespace

market::Pixels GradientPixels() { return Gradient(3); }

market::Pixels HalfTransparentPixels() { return Gradient(4); }

Colour ColourAt(const market::Pixels& pixels, int x, int y) {
  // This is the offset of the pixel's first byte in row-major order; only the first three channels
  // are read, so alpha is ignored.
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) +
                          static_cast<std::size_t>(x)) *
                         static_cast<std::size_t>(pixels.channels);
  return {pixels.bytes[at], pixels.bytes[at + 1], pixels.bytes[at + 2]};
}

bool Near(Colour a, Colour b, int tolerance) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, Colour colour) {
  return out << colour.red << "," << colour.green << "," << colour.blue;
}

}  // namespace convert
