#pragma once

#include <string>
#include <string_view>

#include "convert/run_gate.h"

namespace app {
struct ListingRules;
}

namespace convert {

// Which picture of an image a run fetches.
enum class ImageSize {
  kAsListed,  // the address as the answer gives it
  kFullSize,  // "下载原图": the address without its size suffix first
};

ImageSize ImageSizeOf(const app::ListingRules& rules);

// The address of an image's full-size picture. The marketplace's image servers
// take a size suffix after the real file name: "….jpg_400x400.jpg",
// "….jpg_.webp", "….jpg_q90.jpg", "….png_60x60q90.jpg", "….jpg_sum.jpg",
// "….jpg_400x400q75.jpg_.webp". The suffix is cut when it follows an image
// extension and is made of such pieces only — a size ("400x400"), a size with
// a quality ("400x400q90"), a quality ("q90"), a named size ("sum", "b", "m")
// or nothing before a format (".webp", ".avif"), each "_" first, the last with
// a ".jpg", ".jpeg", ".png", ".webp" or ".avif". Any other "_word.jpg" is part
// of the real name ("photo.jpg_backup.jpg" stays). Only the file name is read,
// so a folder named like an image stays. A query or fragment is kept as
// written: it is no part of the size, and a server may need it. Any other
// text, an address without a suffix among it, comes back as written.
std::string FullSizeImageAddress(std::string_view address);

// An image fetched at its full-size address when `size` asks for it and the
// address has a suffix, and at `address` as listed when that brings nothing
// (`failed(result)`) or there is no other address. `attempt(address)` makes one
// fetch. Passes the gate before the second fetch; once stopped, the first
// fetch's result is the answer.
template <typename Attempt, typename Failed>
auto FetchFullSizeFirst(std::string_view address, ImageSize size, const RunGate& gate,
                        const Attempt& attempt, const Failed& failed) {
  if (size == ImageSize::kFullSize) {
    const std::string full_size = FullSizeImageAddress(address);
    if (full_size != address) {
      auto result = attempt(std::string_view(full_size));
      if (!failed(result) || !gate.Pass()) return result;
    }
  }
  return attempt(address);
}

}  // namespace convert
