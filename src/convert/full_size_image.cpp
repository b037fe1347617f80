#include "convert/full_size_image.h"

#include <algorithm>
#include <array>

#include "app/settings/listing_rules.h"
#include "common/gbk_text.h"
#include "convert/image_address.h"

namespace convert {
namespace {

// What a real file name ends with, without the dot, compared without regard to case.
constexpr std::array<std::string_view, 8> kImageExtensions = {"jpeg", "jpg",  "png", "gif",
                                                              "webp", "tiff", "tif", "bmp"};
// What the image servers' suffixes end with.
constexpr std::array<std::string_view, 5> kSuffixExtensions = {"jpg", "jpeg", "png", "webp",
                                                               "avif"};
// A suffix that only asks for another format: "_.webp".
constexpr std::array<std::string_view, 2> kFormatExtensions = {"webp", "avif"};
// The servers' named sizes: "_sum" (thumbnail), "_b" (big), "_m" (middle).
constexpr std::array<std::string_view, 3> kNamedSizes = {"sum", "b", "m"};

template <std::size_t N>
bool IsOneOf(std::string_view text, const std::array<std::string_view, N>& words) {
  for (const std::string_view word : words) {
    if (text.size() == word.size() && common::StartsWithIgnoreCase(text, word)) return true;
  }
  return false;
}

// Digits from `at`, at least one; where they end, or npos.
std::size_t DigitsEnd(std::string_view text, std::size_t at) {
  const std::size_t end = std::min(text.find_first_not_of("0123456789", at), text.size());
  return end > at ? end : std::string_view::npos;
}

// "q90": a quality from `at` to the end.
bool IsQualityAt(std::string_view body, std::size_t at) {
  return at < body.size() && (body[at] == 'q' || body[at] == 'Q') &&
         DigitsEnd(body, at + 1) == body.size();
}

// "400x400", "400x400q90" or "q90".
bool IsSizeOrQuality(std::string_view body) {
  if (IsQualityAt(body, 0)) return true;
  const std::size_t width = DigitsEnd(body, 0);
  if (width == std::string_view::npos || width == body.size()) return false;
  if (body[width] != 'x' && body[width] != 'X') return false;
  const std::size_t height = DigitsEnd(body, width + 1);
  return height == body.size() || (height != std::string_view::npos && IsQualityAt(body, height));
}

// One piece of a size suffix, without its "_": "400x400.jpg", "400x400q90",
// "q90.jpg", ".webp", "sum.jpg", "b.jpg", "m.jpg"; the last piece of a suffix
// must name its format. Any other word ("backup.jpg") is part of the name.
bool IsSuffixPiece(std::string_view piece, bool last) {
  const std::size_t dot = piece.find('.');
  const std::string_view body = piece.substr(0, dot);
  if (dot == std::string_view::npos) return !last && !body.empty() && IsSizeOrQuality(body);
  const std::string_view extension = piece.substr(dot + 1);
  if (!IsOneOf(extension, kSuffixExtensions)) return false;
  if (body.empty()) return IsOneOf(extension, kFormatExtensions);
  return IsOneOf(body, kNamedSizes) || IsSizeOrQuality(body);
}

// The name ends with a dot and an image extension, with a name before the dot.
bool EndsInImageExtension(std::string_view name) {
  for (const std::string_view extension : kImageExtensions) {
    if (name.size() < extension.size() + 2) continue;
    const std::size_t dot = name.size() - extension.size() - 1;
    if (name[dot] == '.' && common::StartsWithIgnoreCase(name.substr(dot + 1), extension)) {
      return true;
    }
  }
  return false;
}

// Where the size suffix of a file name starts, or npos. Pieces hold no "_",
// so they are read back from the end while they are pieces; the cut is the
// first "_" among them that an image extension comes before, so that
// "….jpg_400x400q90.jpg_.webp" loses both pieces. That "_" follows an ASCII
// letter, never the second byte of a GBK character.
std::size_t SizeSuffixStart(std::string_view name) {
  std::size_t cut = std::string_view::npos;
  for (std::size_t end = name.size(); end > 0;) {
    const std::size_t underscore = name.rfind('_', end - 1);
    if (underscore == std::string_view::npos) break;
    if (!IsSuffixPiece(name.substr(underscore + 1, end - underscore - 1), end == name.size())) {
      break;
    }
    if (EndsInImageExtension(name.substr(0, underscore))) cut = underscore;
    end = underscore;
  }
  return cut;
}

}  // namespace

ImageSize ImageSizeOf(const app::ListingRules& rules) {
  return rules.full_size_images ? ImageSize::kFullSize : ImageSize::kAsListed;
}

std::string FullSizeImageAddress(std::string_view address) {
  const std::string_view host_and_path = ImageHostAndPath(address);
  const std::size_t offset = address.size() - host_and_path.size();
  const std::string_view before_query = host_and_path.substr(0, host_and_path.find_first_of("?#"));
  if (before_query.find('/') == std::string_view::npos) return std::string(address);
  const std::size_t name_start = before_query.rfind('/') + 1;
  const std::size_t cut = SizeSuffixStart(before_query.substr(name_start));
  if (cut != std::string_view::npos) {
    return std::string(address.substr(0, offset + name_start + cut))
        .append(address.substr(offset + before_query.size()));
  }
  return std::string(address);
}

}  // namespace convert
