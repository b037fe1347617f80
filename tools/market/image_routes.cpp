#include "market/image_routes.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "market/fault_routes.h"
#include "market/item_catalog.h"
#include "market/sample_images.h"
#include "market/server.h"

namespace market {
namespace {

constexpr std::string_view kWebpEnding = "_.webp";

struct TypedImage {
  std::string_view extension;
  const std::string& (*bytes)();
  const char* content_type;
};

constexpr TypedImage kTypedImages[] = {
    {".jpg", &JpegImage, "image/jpeg"}, {".png", &PngImage, "image/png"},
    {".gif", &GifImage, "image/gif"},   {".bmp", &BmpImage, "image/bmp"},
    {".tif", &TiffImage, "image/tiff"},
};

// A JPEG for any other ending.
const TypedImage& ImageFor(std::string_view path) {
  for (const TypedImage& image : kTypedImages) {
    if (path.ends_with(image.extension)) return image;
  }
  return kTypedImages[0];
}

Response ImageAnswer(std::string_view path) {
  const TypedImage& image = ImageFor(path);
  return Response::Ok(image.bytes(), image.content_type);
}

Response HtmlAnswer(std::string body) { return Response::Ok(std::move(body), "text/html"); }

Response Slow(const Request& request) {
  long long ms = 0;
  if (const auto value = request.QueryValue("ms")) {
    std::from_chars(value->data(), value->data() + value->size(), ms);
  }
  Response response = Response::Ok(JpegImage(), "image/jpeg");
  response.latency =
      std::clamp(std::chrono::milliseconds(ms), std::chrono::milliseconds(0), kMaxSlowLatency);
  return response;
}

// Serves the path as it is and with "_.webp" appended.
void AddImage(Server& server, const std::string& path, std::chrono::milliseconds latency,
              Server::Handler handler) {
  Server::Handler delayed = [handler = std::move(handler), latency](const Request& request) {
    Response response = handler(request);
    response.latency += latency;
    return response;
  };
  server.Route(path + std::string(kWebpEnding), delayed);
  server.Route(path, std::move(delayed));
}

Server::Handler Fixed(Response response) {
  return [response = std::move(response)](const Request&) { return response; };
}

// The image at its full-size path, and at each of its sized ones.
void AddSizedImage(Server& server, std::string_view full_size_path,
                   std::chrono::milliseconds latency, Server::Handler handler) {
  const std::string path(full_size_path);
  AddImage(server, path, latency, std::move(handler));
  for (const std::string_view suffix : kSizeSuffixes) {
    AddImage(server, path + std::string(suffix), latency,
             Fixed(Response::Ok(ThumbnailImage(), "image/jpeg")));
  }
}

}  // namespace

const std::string& ThumbnailImage() {
  // A comment segment after the JFIF header: still a JPEG to any reader.
  static const std::string image = [] {
    constexpr std::string_view kComment("\xFF\xFE\x00\x0Bthumbnail", 13);
    constexpr std::size_t kAfterJfifHeader = 20;
    std::string bytes = JpegImage();
    bytes.insert(kAfterJfifHeader, kComment);
    return bytes;
  }();
  return image;
}

std::string_view FullSizePath(std::string_view path) {
  for (const std::string_view suffix : kSizeSuffixes) {
    if (path.ends_with(suffix)) return path.substr(0, path.size() - suffix.size());
  }
  return path;
}

void AddImageRoutes(Server& server, std::chrono::milliseconds latency) {
  std::set<std::string, std::less<>> full_size_paths;
  for (const auto* items : {&ItemCatalog(), &UnlistedItems()}) {
    for (const CatalogItem& item : *items) {
      for (const std::string& path : ImagePaths(item)) {
        full_size_paths.emplace(FullSizePath(path));
      }
    }
  }
  for (const std::string& path : full_size_paths) {
    AddSizedImage(
        server, path, latency,
        Fixed(path.starts_with(kSizedOnlyFolder) ? Response::NotFound() : ImageAnswer(path)));
  }
  for (const char* path :
       {kJpegImagePath, kPngImagePath, kGifImagePath, kBmpImagePath, kTiffImagePath}) {
    AddSizedImage(server, path, latency, Fixed(ImageAnswer(path)));
  }
  AddSizedImage(server, kSizedOnlyImagePath, latency, Fixed(Response::NotFound()));
  AddImage(server, kPlaceholderImagePath, latency,
           Fixed(Response::Ok(PlaceholderGif(), "image/gif")));
  AddImage(server, kEmptyImagePath, latency, Fixed(Response::Ok("", "image/jpeg")));
  AddImage(server, kMissingImagePath, latency, Fixed(Response::NotFound()));
  AddImage(
      server, kErrorPageImagePath, latency,
      Fixed(HtmlAnswer("<html><head><title>404 Not Found</title></head><body>"
                       "<h1>Error 404</h1><p>This image is no longer here.</p></body></html>")));
  AddImage(server, kHtmlImagePath, latency,
           Fixed(HtmlAnswer("<html><head><title>Images moved</title></head><body>"
                            "<p>Our images now live elsewhere.</p></body></html>")));
  AddImage(server, kTrailerImagePath, latency,
           Fixed(Response::Ok(JpegImage() + "404", "image/jpeg")));
  AddImage(server, kSlowImagePath, latency, Slow);
}

}  // namespace market
