// Description images named where the package folder is copied on the import machine.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings/settings.h"
#include "common/encoding.h"
#include "convert/description_images.h"
#include "images_fixture.h"
#include "market/image_routes.h"
#include "parse/regex_object.h"

using namespace common::literals;

namespace convert {
namespace {

using ImportFolderImagesTest = ImagesTest;

// Every kind names the one file the image is written to here by its path
// there; the title and the package folder hold "誠" (D5 5C), whose second
// byte is "\" and must not turn into "/" in the file URLs.
TEST_F(ImportFolderImagesTest, EachKindNamesTheImageInTheImportFolder) {
  const std::string jpeg = Captured(market::kJpegImagePath);
  const DescriptionTexts texts{.description = R"(<table background=""http://)" + jpeg +
                                              R"(""><IMG src=""http://)" + jpeg + R"(""></table>)",
                               .wireless_desc = "<img>http://" + jpeg + "</img>"};
  const std::string image_folder = NewImageFolder("包誠");
  const ImageJob job = Job(image_folder, "誠 新款/连衣裙"_gbk);
  parse::RegexObject pattern;

  const DescriptionTexts rewritten =
      DownloadDescriptionImages(texts,
                                {.desc_image_mode = app::DescImageMode::kAll,
                                 .desc_image_failure = app::ImageFailure::kRetry,
                                 .package_format = app::PackageFormat::k5X,
                                 .listing_rules = {},
                                 .import_folder = "D:\\淘宝数据包"_gbk},
                                pattern, job);

  const std::string item_folder = "誠新款连衣裙"_gbk;
  const std::vector<std::string> files =
      FileNames(common::PathFromText(image_folder + "/" + item_folder));
  ASSERT_EQ(files.size(), 1u);
  const std::string url = "file:///D:/淘宝数据包/包誠/"_gbk + item_folder + "/" + files[0];
  EXPECT_EQ(rewritten.description,
            R"(<table background="")" + url + R"(""><IMG src="")" + url + R"(""></table>)");
  EXPECT_EQ(rewritten.wireless_desc,
            "<img>D:\\淘宝数据包\\包誠\\"_gbk + item_folder + "\\" + files[0] + "</img>");
}

}  // namespace
}  // namespace convert
