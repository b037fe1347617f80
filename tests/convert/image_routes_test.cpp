// The market's image servers answer every catalog image with a real image, in
// the format its address asks for.
#include "market/image_routes.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "convert/jpeg_conversion.h"
#include "convert/picture_format.h"
#include "convert/sniff_image_type.h"
#include "images_fixture.h"
#include "market/item_catalog.h"
#include "market/server.h"
#include "net/fetch_page.h"

namespace convert {
namespace {

// The expected type is the text after the last dot, with "tif" spelled "tiff" as SniffImageType
// names it. A path with no dot gives npos + 1 = 0, which is the whole path.
std::string TypeOfName(std::string_view path) {
  const std::string_view extension = path.substr(path.rfind('.') + 1);
  return extension == "tif" ? "tiff" : std::string(extension);
}

// What came back, by its bytes: "webp", "avif", or SniffImageType's type.
std::string Served(std::string_view url) {
  // The format is judged from the body's bytes, not from any header.
  const std::string bytes = net::FetchPage(url);
  switch (PictureFormatOf(bytes)) {
    case PictureFormat::kWebp:
      return "webp";
    case PictureFormat::kAvif:
      return "avif";
    default:
      return SniffImageType(bytes);
  }
}

// The catalog's image paths and the fixed ones, each with a size suffix too.
std::vector<std::string> PicturePaths() {
  // Every path of every catalog item is included.
  std::vector<std::string> paths;
  for (const market::CatalogItem& item : market::ItemCatalog()) {
    for (const std::string& path : market::ImagePaths(item)) paths.push_back(path);
  }
  // The fixed sample images, each once plain and once with the first size suffix.
  for (const char* path : {market::kJpegImagePath, market::kPngImagePath, market::kGifImagePath,
                           market::kBmpImagePath, market::kTiffImagePath}) {
    paths.push_back(path);
    paths.push_back(path + std::string(market::kSizeSuffixes[0]));
  }
  return paths;
}

using ImageRoutesTest = ImagesTest;

TEST_F(ImageRoutesTest, ServeEachPictureInTheFormatItsAddressEndsIn) {
  // Request recording is turned off for the many fetches this loop makes.
  market_.SetRecording(false);
  for (const std::string& path : PicturePaths()) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Served(Url(path)), TypeOfName(path));
    // Appending "_.webp" or "_.avif" to any picture address asks for that format instead.
    EXPECT_EQ(Served(Url(path + "_.webp")), "webp");
    EXPECT_EQ(Served(Url(path + "_.avif")), "avif");
  }
  // The slow route with a 20 ms wait still answers with a JPEG.
  EXPECT_EQ(SniffImageType(net::FetchPage(Url(std::string(market::kSlowImagePath) + "?ms=20"))),
            "jpg");
}

// A corrupt WebP or AVIF is still recognised by its bytes, but ConvertToJpeg gives a failure for
// it.
TEST_F(ImageRoutesTest, ServeWebpAndAvifThatConvertAndCorruptOnesThatDoNot) {
  struct Case {
    std::string path;
    PictureFormat format;
    bool converts;
  };
  const Case cases[] = {
      {std::string(market::kJpegImagePath) + "_.webp", PictureFormat::kWebp, true},
      {std::string(market::kJpegImagePath) + "_.avif", PictureFormat::kAvif, true},
      {market::kCorruptWebpImagePath, PictureFormat::kWebp, false},
      {market::kCorruptAvifImagePath, PictureFormat::kAvif, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string bytes = net::FetchPage(Url(c.path));
    EXPECT_EQ(PictureFormatOf(bytes), c.format);
    // A non-empty failure text is what marks a picture that did not convert.
    EXPECT_EQ(ConvertToJpeg(bytes).failure.empty(), c.converts);
  }
}

// The answers that are no picture stay what they are whatever the ending,
// also when every picture comes in one format.
TEST_F(ImageRoutesTest, ServeEveryPictureInOneFormatWhenAsked) {
  // For each ServedPictures mode, a fresh server is built with image routes that answer every
  // picture in that one format, whatever ending the address asks for.
  for (const auto& [pictures, format] : {std::pair{market::ServedPictures::kWebp, "webp"},
                                         std::pair{market::ServedPictures::kAvif, "avif"}}) {
    SCOPED_TRACE(format);
    market::Server server;
    server.SetRecording(false);
    // The second argument is empty, as the fixture's own AddImageRoutes call leaves it.
    market::AddImageRoutes(server, {}, pictures);
    ASSERT_TRUE(server.Start());
    for (const std::string& path : PicturePaths()) {
      for (const std::string_view ending : {"", "_.webp", "_.avif"}) {
        SCOPED_TRACE(path + std::string(ending));
        EXPECT_EQ(Served(server.BaseUrl() + path + std::string(ending)), format);
      }
    }
    // The missing path stays 404 and the empty path stays an empty body under every ending, in
    // both modes.
    for (const std::string_view ending : {"", "_.webp", "_.avif"}) {
      const std::string missing = market::kMissingImagePath + std::string(ending);
      EXPECT_EQ(net::FetchPageResult(server.BaseUrl() + missing, {}).status, 404) << missing;
      EXPECT_EQ(net::FetchPage(server.BaseUrl() + market::kEmptyImagePath + std::string(ending)),
                "");
    }
  }
}

}  // namespace
}  // namespace convert
