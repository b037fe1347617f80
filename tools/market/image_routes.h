#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace market {

class Server;

// Image addresses with a fixed answer, for tests and for runs with trouble in them.
inline constexpr const char* kJpegImagePath = "/img/test/photo.jpg";
inline constexpr const char* kPngImagePath = "/img/test/photo.png";
inline constexpr const char* kGifImagePath = "/img/test/photo.gif";
inline constexpr const char* kBmpImagePath = "/img/test/photo.bmp";
inline constexpr const char* kTiffImagePath = "/img/test/photo.tif";
inline constexpr const char* kPlaceholderImagePath = "/img/test/gone.jpg";  // PlaceholderGif()
inline constexpr const char* kEmptyImagePath = "/img/test/empty.jpg";       // 200, empty body
inline constexpr const char* kMissingImagePath = "/img/test/missing.jpg";   // 404 page, status 404
inline constexpr const char* kErrorPageImagePath = "/img/test/error.jpg";   // 404 page, status 200
inline constexpr const char* kHtmlImagePath = "/img/test/page.jpg";  // an HTML page without 404
// A JPEG followed by the characters "404": they stand after its first zero byte.
inline constexpr const char* kTrailerImagePath = "/img/test/trailer.jpg";
// A JPEG after ?ms=N milliseconds (at most kMaxSlowLatency of fault_routes.h).
inline constexpr const char* kSlowImagePath = "/img/test/slow.jpg";
// CorruptWebpImage() and CorruptAvifImage() of sample_images.h.
inline constexpr const char* kCorruptWebpImagePath = "/img/test/corrupt.webp";
inline constexpr const char* kCorruptAvifImagePath = "/img/test/corrupt.avif";

// The size suffixes the image servers take after an image's file name, as the
// marketplace's do: each serves ThumbnailImage(), and WebP and AVIF with
// "_.webp" and "_.avif" appended.
inline constexpr std::string_view kSizeSuffixes[] = {"_400x400.jpg", "_q90.jpg", "_60x60q90.jpg",
                                                     "_400x400q75.jpg"};

// The full-size address of an image below this folder answers 404 and only its
// sized ones serve it, as for a picture whose original the servers no longer keep.
inline constexpr const char* kSizedOnlyFolder = "/img/sized-only/";

// A JPEG served at its sized addresses only.
inline constexpr const char* kSizedOnlyImagePath = "/img/sized-only/test/photo.jpg";

// What a sized address serves: JpegImage() with a comment, so that a client
// can tell which of the two it fetched.
const std::string& ThumbnailImage();

// A catalog image path without the size suffix (of kSizeSuffixes) it ends in.
std::string_view FullSizePath(std::string_view path);

// What the image servers send for a picture.
enum class ServedPictures {
  // As its address says: the type its name ends in, WebpImage() with "_.webp"
  // appended and AvifImage() with "_.avif", as the marketplace's servers do.
  kByAddress,
  // WebpImage() (or AvifImage()) for every picture, whatever its address
  // ends in, as if the servers sent nothing else; the other answers stay.
  kWebp,
  kAvif,
};

// The image servers: every image path of the catalog's items, with an image of
// the type its name ends in (".jpg", ".png", ".gif", ".bmp", ".tif"), and the
// fixed paths above. Each path is also served with "_.webp" and "_.avif"
// appended, the endings real image addresses carry: a picture in that format,
// an answer that is no picture (a 404, an empty body, ...) as it is. A catalog
// path that ends in a size suffix is served with its full-size path beside it;
// the full-size path of each image is also served with every size suffix.
// `latency` delays every image answer. The WebP and AVIF pictures are encoded
// here, before any request.
void AddImageRoutes(Server& server, std::chrono::milliseconds latency = {},
                    ServedPictures pictures = ServedPictures::kByAddress);

}  // namespace market
