#pragma once

#include <ostream>

#include "market/picture_encoding.h"

namespace convert {

// A 40×30 picture whose colours change across it, so that a conversion that
// swaps channels, flips rows or loses the size shows.
market::Pixels GradientPixels();
// The same with alpha: its left half fully transparent, its right half opaque.
market::Pixels HalfTransparentPixels();

struct Colour {
  int red = 0;
  int green = 0;
  int blue = 0;
};
inline constexpr Colour kWhite{255, 255, 255};

Colour ColourAt(const market::Pixels& pixels, int x, int y);
// Each channel within `tolerance` of the other colour's.
bool Near(Colour a, Colour b, int tolerance);
std::ostream& operator<<(std::ostream& out, Colour colour);

}  // namespace convert
