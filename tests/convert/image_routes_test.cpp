// The market's image servers answer every catalog image with a real image.
#include "market/image_routes.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "convert/sniff_image_type.h"
#include "images_fixture.h"
#include "market/item_catalog.h"
#include "net/fetch_page.h"

namespace convert {
namespace {

std::string TypeOfName(std::string_view path) {
  const std::string_view extension = path.substr(path.rfind('.') + 1);
  return extension == "tif" ? "tiff" : std::string(extension);
}

using ImageRoutesTest = ImagesTest;

TEST_F(ImageRoutesTest, ServeCatalogImagesWithAndWithoutTheWebpEnding) {
  market_.SetRecording(false);
  for (const market::CatalogItem& item : market::ItemCatalog()) {
    for (const std::string& path : market::ImagePaths(item)) {
      for (const std::string& address : {path, path + "_.webp"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(SniffImageType(net::FetchPage(Url(address))), TypeOfName(path));
      }
    }
  }
  EXPECT_EQ(SniffImageType(net::FetchPage(Url(std::string(market::kSlowImagePath) + "?ms=20"))),
            "jpg");
}

}  // namespace
}  // namespace convert
