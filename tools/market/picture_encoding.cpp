/*
 * Wraps libwebp, libavif and libturbojpeg for Pixels buffers. Each encoder first rejects pixels
 * whose size does not match their dimensions. Every library allocation is held in a unique_ptr
 * with a matching deleter, so it is released on each return path. The encoders return an empty
 * string on any failure, so callers test for emptiness; the decoder returns nullopt instead.
 */
#include "market/picture_encoding.h"

#include <avif/avif.h>
#include <cstdint>
#include <memory>
#include <turbojpeg.h>
#include <webp/encode.h>

namespace market {
namespace {

// Quality on libwebp's 0–100 scale for lossy encoding; lossless encoding ignores it.
constexpr float kWebpQuality = 90;
// AV1 quantizers run from 0 (best) to 63; this is a sharp picture.
constexpr int kAvifQuantizer = 10;

struct WebpBufferDeleter {
  void operator()(std::uint8_t* buffer) const { WebPFree(buffer); }
};
struct AvifImageDeleter {
  void operator()(avifImage* image) const { avifImageDestroy(image); }
};
struct AvifEncoderDeleter {
  void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};
struct TurboJpegDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};

bool HasAlpha(const Pixels& pixels) { return pixels.channels == 4; }

// The byte count must equal width × height × channels, multiplied in size_t. For example, 2×2 RGB
// must be exactly 12 bytes.
bool IsWhole(const Pixels& pixels) {
  return pixels.width > 0 && pixels.height > 0 && (pixels.channels == 3 || pixels.channels == 4) &&
         pixels.bytes.size() == static_cast<std::size_t>(pixels.width) *
                                    static_cast<std::size_t>(pixels.height) *
                                    static_cast<std::size_t>(pixels.channels);
}

}  // namespace

std::string EncodeWebp(const Pixels& pixels, WebpCompression compression) {
  if (!IsWhole(pixels)) return {};
  // Rows have no padding, so the stride is exactly one row of pixels.
  const int stride = pixels.width * pixels.channels;
  std::uint8_t* output = nullptr;
  std::size_t size = 0;
  const std::uint8_t* data = pixels.bytes.data();
  if (compression == WebpCompression::kLossless) {
    size = HasAlpha(pixels)
               ? WebPEncodeLosslessRGBA(data, pixels.width, pixels.height, stride, &output)
               : WebPEncodeLosslessRGB(data, pixels.width, pixels.height, stride, &output);
  } else {
    size = HasAlpha(pixels)
               ? WebPEncodeRGBA(data, pixels.width, pixels.height, stride, kWebpQuality, &output)
               : WebPEncodeRGB(data, pixels.width, pixels.height, stride, kWebpQuality, &output);
  }
  // The buffer is taken over before the size check, so libwebp's output is freed even when
  // encoding returned 0.
  const std::unique_ptr<std::uint8_t, WebpBufferDeleter> owned(output);
  if (size == 0) return {};
  // Copies the bytes into the string before owned frees the buffer on return.
  return {reinterpret_cast<const char*>(output), size};
}

std::string EncodeAvif(const Pixels& pixels) {
  if (!IsWhole(pixels)) return {};
  const std::unique_ptr<avifImage, AvifImageDeleter> image(
      avifImageCreate(static_cast<std::uint32_t>(pixels.width),
                      static_cast<std::uint32_t>(pixels.height), 8, AVIF_PIXEL_FORMAT_YUV444));
  if (!image) return {};
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image.get());
  rgb.format = HasAlpha(pixels) ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
  rgb.depth = 8;
  // libavif reads the pixels only; its structure has no const member for them.
  rgb.pixels = const_cast<std::uint8_t*>(pixels.bytes.data());
  rgb.rowBytes = static_cast<std::uint32_t>(pixels.width * pixels.channels);
  // Fills the image's YUV planes, and its alpha plane when the format is RGBA, from the RGB
  // pixels.
  if (avifImageRGBToYUV(image.get(), &rgb) != AVIF_RESULT_OK) return {};

  const std::unique_ptr<avifEncoder, AvifEncoderDeleter> encoder(avifEncoderCreate());
  if (!encoder) return {};
  // One thread at the fastest speed keeps encoding quick and its cost predictable.
  encoder->maxThreads = 1;
  encoder->speed = AVIF_SPEED_FASTEST;
  // Setting min and max equal fixes the quantizer at kAvifQuantizer, while alpha is encoded
  // losslessly.
  encoder->minQuantizer = encoder->maxQuantizer = kAvifQuantizer;
  encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = AVIF_QUANTIZER_LOSSLESS;
  avifRWData output = AVIF_DATA_EMPTY;
  const avifResult result = avifEncoderWrite(encoder.get(), image.get(), &output);
  std::string bytes;
  if (result == AVIF_RESULT_OK)
    bytes.assign(reinterpret_cast<const char*>(output.data), output.size);
  // Runs on both success and failure, after any copy into bytes.
  avifRWDataFree(&output);
  return bytes;
}

std::optional<Pixels> DecodeJpeg(std::string_view jpeg) {
  const std::unique_ptr<void, TurboJpegDeleter> decompressor(tjInitDecompress());
  if (!decompressor) return std::nullopt;
  const auto* data = reinterpret_cast<const unsigned char*>(jpeg.data());
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  // The header is read first so the pixel buffer can be sized before decoding.
  if (tjDecompressHeader3(decompressor.get(), data, jpeg.size(), &width, &height, &subsampling,
                          &colorspace) != 0) {
    return std::nullopt;
  }
  // Three channels match TJPF_RGB, and the row pitch below is width × 3.
  Pixels pixels{.width = width, .height = height, .channels = 3, .bytes = {}};
  pixels.bytes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  if (tjDecompress2(decompressor.get(), data, jpeg.size(), pixels.bytes.data(), width, width * 3,
                    height, TJPF_RGB, TJFLAG_ACCURATEDCT) != 0) {
    // On failure the resized buffer is dropped along with pixels.
    return std::nullopt;
  }
  return pixels;
}

}  // namespace market
