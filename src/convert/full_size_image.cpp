#include "convert/full_size_image.h"

#include <array>

#include "app/settings/listing_rules.h"
#include "common/gbk_text.h"
#include "convert/image_address.h"

namespace convert {
namespace {

// Without the dot, compared without regard to case.
constexpr std::array<std::string_view, 8> kImageExtensions = {"jpeg", "jpg",  "png", "gif",
                                                              "webp", "tiff", "tif", "bmp"};

bool IsAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the image extension at `at` (just after a dot) that ends the
// name or that "_" follows; 0 when there is none. Names are GBK, whose second
// bytes are never "." or "_", so reading bytes cannot split a character.
std::size_t ImageExtensionAt(std::string_view name, std::size_t at) {
  for (const std::string_view extension : kImageExtensions) {
    if (!common::StartsWithIgnoreCase(name.substr(at), extension)) continue;
    const std::size_t end = at + extension.size();
    if (end == name.size() || name[end] == '_') return extension.size();
  }
  return 0;
}

// `suffix` is a size suffix: ("_" letters-and-digits ("." extension)?)+, the
// last piece ending in an extension.
bool IsSizeSuffix(std::string_view suffix) {
  std::size_t at = 0;
  bool ends_in_extension = false;
  while (at < suffix.size()) {
    if (suffix[at] != '_') return false;
    ++at;
    while (at < suffix.size() && IsAsciiLetterOrDigit(suffix[at])) ++at;
    ends_in_extension = false;
    if (at < suffix.size() && suffix[at] == '.') {
      const std::size_t extension = ImageExtensionAt(suffix, at + 1);
      if (extension == 0) return false;
      at += 1 + extension;
      ends_in_extension = true;
    }
  }
  return ends_in_extension;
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
  const std::string_view name = before_query.substr(name_start);
  // The first extension that "_" follows; a dot at the start has no name before it.
  for (std::size_t dot = name.find('.', 1); dot != std::string_view::npos;
       dot = name.find('.', dot + 1)) {
    const std::size_t extension = ImageExtensionAt(name, dot + 1);
    const std::size_t end = dot + 1 + extension;
    if (extension == 0 || end == name.size()) continue;
    if (!IsSizeSuffix(name.substr(end))) break;
    return std::string(address.substr(0, offset + name_start + end))
        .append(address.substr(offset + before_query.size()));
  }
  return std::string(address);
}

}  // namespace convert
