/*
 * Decodes WebP and AVIF pictures into a plain 8-bit RGBA buffer with no row padding, ready for
 * JPEG conversion. Both decoders read the picture's size first and pass it through SizeFailure
 * before any pixel memory is taken. Allocated then sizes the buffer and turns an allocation
 * failure into a message. Each decoder writes its pixels straight into that buffer, and LayOnWhite
 * flattens any transparency onto white. Every failure comes back as a DecodedPicture whose failure
 * text is set.
 */
#include "convert/picture_decoding.h"

#include <avif/avif.h>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <webp/decode.h>

#include "convert/jpeg_conversion.h"

namespace convert {
namespace {

constexpr int kChannels = 4;
// The most a JPEG's side can be.
constexpr std::uint64_t kMaxSide = 65535;

DecodedPicture Failed(std::string why) {
  DecodedPicture picture;
  picture.failure = std::move(why);
  return picture;
}

// Empty when the size can be converted.
std::string SizeFailure(std::uint64_t width, std::uint64_t height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width == 0 || height == 0) return "it has no pixels (" + size + ")";
  if (width > kMaxSide || height > kMaxSide) {
    return "it is " + size + ", wider or taller than a JPEG can be";
  }
  // The side checks come first, so each side is at most 65535 and the product cannot overflow 64
  // bits.
  if (width * height > kMaxConvertedPixels) {
    return "it is " + size + ", over " + std::to_string(kMaxConvertedPixels) + " pixels";
  }
  return {};
}

// The picture's pixel buffer, or a failure when the size is refused or the
// memory is not there.
DecodedPicture Allocated(std::uint64_t width, std::uint64_t height) {
  if (std::string failure = SizeFailure(width, height); !failure.empty()) {
    return Failed(std::move(failure));
  }
  DecodedPicture picture;
  try {
    // The earlier checks bound width × height, so the byte count fits a size_t.
    picture.rgba.resize(static_cast<std::size_t>(width * height * kChannels));
  } catch (const std::bad_alloc&) {
    return Failed("there is not enough memory for its " + std::to_string(width * height) +
                  " pixels");
  }
  // Both sides are at most 65535 here, so they fit an int.
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  return picture;
}

// Straight (not premultiplied) alpha, laid on white and made opaque.
void LayOnWhite(std::vector<unsigned char>& rgba) {
  // Steps four bytes at a time; a trailing partial pixel, if any, is left as it is.
  for (std::size_t at = 0; at + kChannels <= rgba.size(); at += kChannels) {
    const unsigned alpha = rgba[at + 3];
    if (alpha == 255) continue;
    for (std::size_t c = at; c < at + 3; ++c) {
      // Blends with white and rounds to the nearest value: alpha 0 gives (0 + 65025 + 127) / 255 =
      // 255, white, whatever the colour was.
      rgba[c] = static_cast<unsigned char>((rgba[c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    rgba[at + 3] = 255;
  }
}

// Lets a unique_ptr destroy the decoder on every return path.
struct AvifDecoderDeleter {
  void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};

std::string AvifFailure(const char* what, avifResult result) {
  return std::string(what) + " (" + avifResultToString(result) + ")";
}

}  // namespace

DecodedPicture DecodeWebp(std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  WebPBitstreamFeatures features;
  // Only the header is read here, which gives the size before anything is allocated.
  if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK) {
    return Failed("its header does not read");
  }
  if (features.has_animation) return Failed("it is animated");
  DecodedPicture picture = Allocated(static_cast<std::uint64_t>(features.width),
                                     static_cast<std::uint64_t>(features.height));
  if (!picture.failure.empty()) return picture;
  // Decodes into the buffer with a stride of width × 4, the unpadded rows DecodedPicture promises;
  // a null result means failure.
  if (WebPDecodeRGBAInto(data, bytes.size(), picture.rgba.data(), picture.rgba.size(),
                         picture.width * kChannels) == nullptr) {
    return Failed("its pixels do not decode");
  }
  if (features.has_alpha) LayOnWhite(picture.rgba);
  return picture;
}

DecodedPicture DecodeAvif(std::string_view bytes) {
  const std::unique_ptr<avifDecoder, AvifDecoderDeleter> decoder(avifDecoderCreate());
  if (!decoder) return Failed("there is no AVIF decoder");
  decoder->maxThreads = 1;
  // dav1d, libavif's first choice, writes its complaints about a damaged
  // picture to stderr, which is the command line's log; libaom keeps quiet.
  if (avifCodecName(AVIF_CODEC_CHOICE_AOM, AVIF_CODEC_FLAG_CAN_DECODE) != nullptr) {
    decoder->codecChoice = AVIF_CODEC_CHOICE_AOM;
  }
  // The decoder refuses a larger picture while it reads the header.
  decoder->imageSizeLimit = static_cast<std::uint32_t>(kMaxConvertedPixels);
  decoder->imageDimensionLimit = static_cast<std::uint32_t>(kMaxSide);
  // The pixels need neither kind of metadata.
  decoder->ignoreExif = AVIF_TRUE;
  decoder->ignoreXMP = AVIF_TRUE;
  avifResult result = avifDecoderSetIOMemory(
      decoder.get(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (result != AVIF_RESULT_OK) return Failed(AvifFailure("it does not read", result));
  result = avifDecoderParse(decoder.get());
  if (result != AVIF_RESULT_OK) return Failed(AvifFailure("its header does not read", result));
  // SizeFailure also refuses a zero side and gives the same wording as for WebP.
  if (std::string failure = SizeFailure(decoder->image->width, decoder->image->height);
      !failure.empty()) {
    return Failed(std::move(failure));
  }
  // The first call decodes the first image; for an "avis" sequence only that one is kept.
  result = avifDecoderNextImage(decoder.get());
  if (result != AVIF_RESULT_OK) return Failed(AvifFailure("its pixels do not decode", result));
  DecodedPicture picture = Allocated(decoder->image->width, decoder->image->height);
  if (!picture.failure.empty()) return picture;
  avifRGBImage rgb;
  // The defaults take the image's size; the format, depth, pixels and stride then make it write
  // unpadded 8-bit RGBA into the buffer.
  avifRGBImageSetDefaults(&rgb, decoder->image);
  rgb.format = AVIF_RGB_FORMAT_RGBA;
  rgb.depth = 8;
  rgb.pixels = picture.rgba.data();
  rgb.rowBytes = static_cast<std::uint32_t>(picture.width * kChannels);
  result = avifImageYUVToRGB(decoder->image, &rgb);
  if (result != AVIF_RESULT_OK) return Failed(AvifFailure("its colours do not convert", result));
  // Flattened whatever the image holds; pixels whose alpha is already 255 are skipped.
  LayOnWhite(picture.rgba);
  return picture;
}

}  // namespace convert
