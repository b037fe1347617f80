#pragma once

#include <cstddef>
#include <string_view>

namespace convert {

// What a picture is by its first bytes, never by its address: the formats the
// listing tool reads, the two the image servers also send, or anything else.
enum class PictureFormat {
  kJpeg,  // FF D8 FF
  kPng,   // 89 "PNG" CR LF 1A LF
  kGif,   // "GIF87a" or "GIF89a"
  kWebp,  // "RIFF", the chunk's length, "WEBP": lossy, lossless or extended
  kAvif,  // a "ftyp" box whose major or a compatible brand is "avif" or "avis"
  kOther,
};

// Enough of a file's first bytes to tell each format: the "ftyp" box of an
// AVIF lists its compatible brands within them.
inline constexpr std::size_t kPictureHeadBytes = 64;

// The format of the picture whose bytes (or first bytes) these are.
PictureFormat PictureFormatOf(std::string_view bytes);

// WebP and AVIF: formats the listing tool does not read, which a run writes as JPEG.
bool IsConvertedToJpeg(PictureFormat format);

// "JPEG", "PNG", "GIF", "WebP", "AVIF"; "unknown" for anything else.
std::string_view PictureFormatName(PictureFormat format);

}  // namespace convert
