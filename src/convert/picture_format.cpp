#include "convert/picture_format.h"

#include <algorithm>
#include <cstdint>

namespace convert {
namespace {

constexpr std::size_t kBoxHeaderBytes = 8;  // length and type
constexpr std::size_t kBrandBytes = 4;
// Length, type, major brand and minor version: the compatible brands follow.
constexpr std::size_t kFtypFixedBytes = 16;

std::uint32_t BigEndian32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (const char c : bytes.substr(0, 4)) value = (value << 8) | static_cast<unsigned char>(c);
  return value;
}

bool IsAvifBrand(std::string_view brand) { return brand == "avif" || brand == "avis"; }

// An ISO BMFF file opens with its "ftyp" box. Brands are read only within the
// box as long as it says it is, and only within the bytes given.
bool IsAvif(std::string_view bytes) {
  if (bytes.size() < kFtypFixedBytes || bytes.substr(4, 4) != "ftyp") return false;
  const std::uint32_t length = BigEndian32(bytes);
  // 0 stands for "to the end of the file"; 1 for a 64-bit length, which no
  // "ftyp" box needs; anything under its fixed part is no box.
  if (length != 0 && length < kFtypFixedBytes) return false;
  const std::size_t end = length == 0 ? bytes.size() : std::min<std::size_t>(length, bytes.size());
  if (IsAvifBrand(bytes.substr(kBoxHeaderBytes, kBrandBytes))) return true;
  for (std::size_t at = kFtypFixedBytes; at + kBrandBytes <= end; at += kBrandBytes) {
    if (IsAvifBrand(bytes.substr(at, kBrandBytes))) return true;
  }
  return false;
}

}  // namespace

PictureFormat PictureFormatOf(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (bytes.starts_with("\xFF\xD8\xFF"sv)) return PictureFormat::kJpeg;
  if (bytes.starts_with("\x89PNG\r\n\x1A\n"sv)) return PictureFormat::kPng;
  if (bytes.starts_with("GIF87a"sv) || bytes.starts_with("GIF89a"sv)) return PictureFormat::kGif;
  if (bytes.size() >= 12 && bytes.starts_with("RIFF"sv) && bytes.substr(8, 4) == "WEBP"sv) {
    return PictureFormat::kWebp;
  }
  if (IsAvif(bytes)) return PictureFormat::kAvif;
  return PictureFormat::kOther;
}

bool IsConvertedToJpeg(PictureFormat format) {
  return format == PictureFormat::kWebp || format == PictureFormat::kAvif;
}

std::string_view PictureFormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::kJpeg:
      return "JPEG";
    case PictureFormat::kPng:
      return "PNG";
    case PictureFormat::kGif:
      return "GIF";
    case PictureFormat::kWebp:
      return "WebP";
    case PictureFormat::kAvif:
      return "AVIF";
    case PictureFormat::kOther:
      break;
  }
  return "unknown";
}

}  // namespace convert
