#include "market/image_routes.h"

#include <algorithm>
#include <charconv>
#include <optional>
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
constexpr std::string_view kAvifEnding = "_.avif";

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

Response WebpAnswer() { return Response::Ok(WebpImage(), "image/webp"); }
Response AvifAnswer() { return Response::Ok(AvifImage(), "image/avif"); }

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

Server::Handler Fixed(Response response) {
  return [response = std::move(response)](const Request&) { return response; };
}

void AddDelayed(Server& server, std::string path, std::chrono::milliseconds latency,
                Server::Handler handler) {
  server.Route(std::move(path), [handler = std::move(handler), latency](const Request& request) {
    Response response = handler(request);
    response.latency += latency;
    return response;
  });
}

// An answer that is no picture: the same at the path and with each format ending.
void AddImage(Server& server, const std::string& path, std::chrono::milliseconds latency,
              const Server::Handler& handler) {
  for (const std::string_view ending : {std::string_view(), kWebpEnding, kAvifEnding}) {
    AddDelayed(server, path + std::string(ending), latency, handler);
  }
}

// A picture: `as_named` at the path, WebP and AVIF with their endings; all
// three in `pictures`' format when it is not kByAddress.
void AddPicture(Server& server, const std::string& path, std::chrono::milliseconds latency,
                Response as_named, ServedPictures pictures) {
  const auto in = [pictures](Response by_address) {
    switch (pictures) {
      case ServedPictures::kWebp:
        return Fixed(WebpAnswer());
      case ServedPictures::kAvif:
        return Fixed(AvifAnswer());
      case ServedPictures::kByAddress:
        break;
    }
    return Fixed(std::move(by_address));
  };
  AddDelayed(server, path, latency, in(std::move(as_named)));
  AddDelayed(server, path + std::string(kWebpEnding), latency, in(WebpAnswer()));
  AddDelayed(server, path + std::string(kAvifEnding), latency, in(AvifAnswer()));
}

// The picture at its full-size path (a 404 in every form without one), and
// the thumbnail at each of its sized ones.
void AddSizedImage(Server& server, std::string_view full_size_path,
                   std::chrono::milliseconds latency, std::optional<Response> full_size,
                   ServedPictures pictures) {
  const std::string path(full_size_path);
  if (full_size) {
    AddPicture(server, path, latency, std::move(*full_size), pictures);
  } else {
    AddImage(server, path, latency, Fixed(Response::NotFound()));
  }
  for (const std::string_view suffix : kSizeSuffixes) {
    AddPicture(server, path + std::string(suffix), latency,
               Response::Ok(ThumbnailImage(), "image/jpeg"), pictures);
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

void AddImageRoutes(Server& server, std::chrono::milliseconds latency, ServedPictures pictures) {
  // Encoded now, so that no answer waits for the encoders.
  WebpImage();
  AvifImage();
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
        path.starts_with(kSizedOnlyFolder) ? std::nullopt : std::optional(ImageAnswer(path)),
        pictures);
  }
  for (const char* path :
       {kJpegImagePath, kPngImagePath, kGifImagePath, kBmpImagePath, kTiffImagePath}) {
    AddSizedImage(server, path, latency, ImageAnswer(path), pictures);
  }
  AddSizedImage(server, kSizedOnlyImagePath, latency, std::nullopt, pictures);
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
  AddImage(server, kCorruptWebpImagePath, latency,
           Fixed(Response::Ok(CorruptWebpImage(), "image/webp")));
  AddImage(server, kCorruptAvifImagePath, latency,
           Fixed(Response::Ok(CorruptAvifImage(), "image/avif")));
}

}  // namespace market
