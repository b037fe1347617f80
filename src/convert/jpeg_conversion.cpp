#include "convert/jpeg_conversion.h"

#include <memory>
#include <new>
#include <turbojpeg.h>
#include <utility>

#include "convert/picture_decoding.h"
#include "convert/picture_format.h"

namespace convert {
namespace {

struct TurboJpegDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
struct TurboJpegBufferDeleter {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

JpegConversion NotConverted(std::string why) { return {.jpeg = {}, .failure = std::move(why)}; }

JpegConversion EncodeJpeg(const DecodedPicture& picture) {
  const std::unique_ptr<void, TurboJpegDeleter> compressor(tjInitCompress());
  if (!compressor) {
    return NotConverted(std::string("there is no JPEG encoder: ") + tjGetErrorStr2(nullptr));
  }
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int status = tjCompress2(compressor.get(), picture.rgba.data(), picture.width,
                                 picture.width * 4, picture.height, TJPF_RGBA, &jpeg, &size,
                                 TJSAMP_420, kJpegQuality, TJFLAG_ACCURATEDCT);
  const std::unique_ptr<unsigned char, TurboJpegBufferDeleter> owned(jpeg);
  if (status != 0) {
    return NotConverted(std::string("the JPEG encoder failed: ") +
                        tjGetErrorStr2(compressor.get()));
  }
  return {.jpeg = std::string(reinterpret_cast<const char*>(jpeg), size), .failure = {}};
}

JpegConversion Convert(std::string_view picture) {
  const PictureFormat format = PictureFormatOf(picture);
  if (!IsConvertedToJpeg(format)) return NotConverted("neither a WebP nor an AVIF picture");
  const DecodedPicture decoded =
      format == PictureFormat::kWebp ? DecodeWebp(picture) : DecodeAvif(picture);
  JpegConversion converted =
      decoded.failure.empty() ? EncodeJpeg(decoded) : NotConverted(decoded.failure);
  if (!converted.failure.empty()) {
    converted.failure = "the " + std::string(PictureFormatName(format)) +
                        " picture was not converted to JPEG: " + converted.failure;
  }
  return converted;
}

}  // namespace

JpegConversion ConvertToJpeg(std::string_view picture) {
  try {
    return Convert(picture);
  } catch (const std::bad_alloc&) {
    // The decoders guard their pixels; this is the JPEG's copy or a text.
    return NotConverted("there is not enough memory to convert the picture to JPEG");
  }
}

ReadablePicture MakeReadable(std::string bytes) {
  if (!IsConvertedToJpeg(PictureFormatOf(bytes))) return {std::move(bytes), {}};
  JpegConversion converted = ConvertToJpeg(bytes);
  return {std::move(converted.jpeg), std::move(converted.failure)};
}

}  // namespace convert
