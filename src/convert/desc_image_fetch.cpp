/*
 * Fetches one description image and judges what came back. The name is built from a digest of the
 * scheme-free host and path, so every form of one address gets the same file name. The bytes come
 * from the component transfer, with the page transfer used instead when the sniffed type makes the
 * name too long. A body judged failed is returned raw; any other goes through MakeReadable, whose
 * failure also fails the download.
 */
#include "convert/desc_image_fetch.h"

#include <utility>

#include "common/digest.h"
#include "common/gbk_text.h"
#include "convert/image_address.h"
#include "convert/image_fetchers.h"
#include "convert/jpeg_conversion.h"
#include "convert/picture_format.h"
#include "convert/run_gate.h"
#include "convert/sniff_image_type.h"

namespace convert {
namespace {

constexpr std::size_t kLongestFirstTryName = 20;

// The type the file's name gives: a WebP or AVIF picture is written as JPEG.
std::string WrittenType(std::string_view bytes) {
  return IsConvertedToJpeg(PictureFormatOf(bytes)) ? "jpg" : SniffImageType(bytes);
}

}  // namespace

bool IsFailedImage(std::string_view bytes) {
  return bytes.empty() || bytes == kPlaceholderGif ||
         common::ContainsText(common::TextOfBytes(bytes), "404");
}

DescImageDownload FetchDescImage(std::string_view captured, const RunGate& gate,
                                 const ImageFetchers& fetchers) {
  const std::string address = ImageFetchAddress(common::ReplaceAll(captured, "amp;", ""));
  const std::string name_start = common::ShortDigest(ImageHostAndPath(captured)) + ".";
  DescImageDownload download{.bytes = {}, .name = {}, .failed = true};
  if (!gate.Pass()) return download;
  net::FetchResult fetched = fetchers.component(address, gate.StopToken());
  download.name = name_start + WrittenType(fetched.body);
  // The second transfer replaces both the body and the name of the first. A stop before it returns
  // the download still marked failed.
  if (download.name.size() > kLongestFirstTryName) {
    if (!gate.Pass()) return download;
    fetched = fetchers.page(address, gate.StopToken());
    download.name = name_start + WrittenType(fetched.body);
  }
  download.failed = IsBrokenImage(fetched.failure) || IsFailedImage(fetched.body);
  // Failed bytes skip MakeReadable, so no conversion is tried on a placeholder or an error page.
  if (download.failed) {
    download.bytes = std::move(fetched.body);
    return download;
  }
  ReadablePicture readable = MakeReadable(std::move(fetched.body));
  download.failed = !readable.failure.empty();
  download.bytes = std::move(readable.bytes);
  return download;
}

}  // namespace convert
