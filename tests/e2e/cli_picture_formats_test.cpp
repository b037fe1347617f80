// `itempack-cli generate` against image servers that send WebP or AVIF for
// every picture: the package holds JPEG only, and `check` passes it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/list/item_list_row.h"
#include "app/list/list_file.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "convert/picture_format.h"
#include "market/image_routes.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/sample_images.h"
#include "market/server.h"
#include "temp_folder.h"

using namespace common::literals;

namespace e2e {
namespace {

// Catalog IDs: the handbag's main picture and the laptop bag's description image are broken in one
// test; the dress stays whole.
constexpr const char* kHandbag = "522374163451";
// One description image, no mobile one.
constexpr const char* kLaptopBag = "522391172233";
constexpr const char* kDress = "522380265102";

// The files below a package's image folder: pictures (.tbi) beside each other,
// description images in their items' folders.
struct WrittenImages {
  // Files directly in the image folder.
  int pictures = 0;
  // Files in the items' subfolders.
  int description_images = 0;
  std::vector<std::string> not_jpeg;        // files that hold anything else
  std::vector<std::string> not_named_jpeg;  // description images named otherwise
};

// A file counts as a picture only when its parent is `folder` itself; anything deeper is a
// description image. Each file's format is judged from its bytes, not its name.
WrittenImages ImagesBelow(const std::filesystem::path& folder) {
  WrittenImages images;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::filesystem::path& path = entry.path();
    const bool picture = path.parent_path() == folder;
    // Increments whichever counter the file's place selects.
    ++(picture ? images.pictures : images.description_images);
    if (convert::PictureFormatOf(app::ReadFileBytes(path)) != convert::PictureFormat::kJpeg) {
      images.not_jpeg.push_back(path.string());
    }
    // Only description images must end in .jpg; pictures are checked by content alone.
    if (!picture && path.extension() != ".jpg") images.not_named_jpeg.push_back(path.string());
  }
  return images;
}

// Each test runs with the image servers sending every picture as WebP, and as AVIF.
class CliPictureFormatsTest : public CliTest,
                              public testing::WithParamInterface<market::ServedPictures> {
 protected:
  // The test parameter sets the format the image routes send for every picture.
  void SetUp() override {
    market::AddItemServiceRoutes(market_);
    market::AddImageRoutes(market_, {}, GetParam());
    ASSERT_TRUE(market_.Start());
    // Needs a started server, since the endpoints name its port.
    WriteMarketEndpoints(home_, market_.Port());
    std::ofstream(home_ / "options" / "credentials.txt")
        << market::kGatewayKey << " " << market::kGatewaySecret << "\n";
  }

  // The image at `path` answers `bytes` in place of a picture that decodes.
  void Serve(const std::string& path, const std::string& bytes) {
    // Registered after SetUp's image routes, to answer this path with the given bytes. The content
    // type is the same label whatever the bytes are.
    market_.Route(path, [bytes](const market::Request&) {
      return market::Response::Ok(bytes, "image/webp");
    });
  }

  // Rewrites the list on each call, so every run starts from exactly `ids`. Every description
  // image is asked for, and a failed image is retried.
  CliResult Generate(const std::vector<std::string>& ids, const std::filesystem::path& package,
                     const char* layout) {
    std::vector<app::ItemListRow> rows;
    for (const std::string& id : ids) rows.push_back(RowOf(id));
    std::ofstream(List(), std::ios::binary) << app::FormatListFile(rows);
    return RunCli({"generate", "--list", List().string(), "--out", package.string(), "--format",
                   layout, "--desc-images", "all", "--on-image-failure", "retry", "-v"},
                  home_);
  }

  static app::ItemListRow RowOf(const std::string& id) {
    // No price; the title is "宝贝" plus the ID in GBK.
    return {"宝贝"_gbk + id, "", "http://item.taobao.com/item.htm?id=" + id, id};
  }
  std::filesystem::path List() const { return home_ / "list.txt"; }

  market::Server market_;
};

TEST_P(CliPictureFormatsTest, EveryPictureIsWrittenAsJpegAndThePackagePassesTheCheck) {
  std::vector<std::string> ids;
  for (const market::CatalogItem& item : market::ItemCatalog()) ids.push_back(item.num_iid);
  // The number of catalog items, as text, for the check's summary line.
  const std::string rows = std::to_string(ids.size());
  // Both layouts run against the same server, each into its own package.
  for (const char* layout : {"4", "5"}) {
    SCOPED_TRACE(layout);
    const auto package = home_ / "out" / (std::string("catalog") + layout + ".csv");
    const CliResult generated = Generate(ids, package, layout);
    ASSERT_EQ(generated.exit_code, 0) << generated.err;

    // The image folder is the package path without its extension.
    const WrittenImages images = ImagesBelow(std::filesystem::path(package).replace_extension());
    EXPECT_GT(images.pictures, 0);
    EXPECT_GT(images.description_images, 0);
    EXPECT_EQ(images.not_jpeg, std::vector<std::string>{});
    EXPECT_EQ(images.not_named_jpeg, std::vector<std::string>{});
    const CliResult checked = RunCli({"check", package.string()}, home_);
    EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
    // The summary names the layout as "4.X" or "5.X".
    EXPECT_EQ(checked.out, std::string(layout) + ".X package, " + rows + " rows: no problems\n");
  }
}

// A main picture that does not convert fails its item, as one that does not
// come whole does; a description image that does not convert is cut out after
// its retry, as one that failed to download is.
TEST_P(CliPictureFormatsTest, APictureThatDoesNotConvertIsAnImageFailure) {
  // The first main picture of the handbag is broken.
  Serve(market::FindCatalogItem(kHandbag)->item_imgs.front().path, market::CorruptWebpImage());
  const std::string broken_description_image =
      market::FindCatalogItem(kLaptopBag)->desc_image_paths.front();
  Serve(broken_description_image, market::CorruptAvifImage());
  const auto package = home_ / "out" / "broken.csv";

  const CliResult generated = Generate({kHandbag, kLaptopBag, kDress}, package, "5");

  // Exit code 3 goes with one failed item out of three.
  EXPECT_EQ(generated.exit_code, 3) << generated.err;
  EXPECT_NE(generated.err.find("下载总数： 3  成功下载： 2  下载失败： 1"), std::string::npos)
      << generated.err;
  EXPECT_NE(generated.err.find("个宝贝图片下载失败：宝贝主图数据 1/"), std::string::npos)
      << generated.err;
  EXPECT_NE(generated.err.find("the WebP picture was not converted to JPEG: its pixels do not "
                               "decode"),
            std::string::npos)
      << generated.err;
  // Counts how many requests the market recorded for the broken description image.
  int asked = 0;
  for (const market::Request& request : market_.Recorded()) {
    asked += request.Path() == broken_description_image ? 1 : 0;
  }
  // The broken description image and its one retry.
  EXPECT_EQ(asked, 2) << "the description image and its retry";
  // The list keeps only the failed item, for a later run.
  EXPECT_EQ(app::ReadFileBytes(List()), app::FormatListFile({RowOf(kHandbag)}));
  const std::string written = app::ReadFileBytes(package);
  // The laptop bag stays in the package without its broken description image.
  EXPECT_EQ(written.find(broken_description_image), std::string::npos);
  EXPECT_EQ(written.find(kHandbag), std::string::npos);
  EXPECT_NE(written.find(kLaptopBag), std::string::npos);
  EXPECT_EQ(ImagesBelow(std::filesystem::path(package).replace_extension()).not_jpeg,
            std::vector<std::string>{});
  const CliResult checked = RunCli({"check", package.string()}, home_);
  EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
  // Two rows: the laptop bag and the dress.
  EXPECT_EQ(checked.out, "5.X package, 2 rows: no problems\n");
}

INSTANTIATE_TEST_SUITE_P(ServedAs, CliPictureFormatsTest,
                         testing::Values(market::ServedPictures::kWebp,
                                         market::ServedPictures::kAvif),
                         [](const testing::TestParamInfo<market::ServedPictures>& row) {
                           // Names the instances "WebP" and "AVIF" in test output.
                           return row.param == market::ServedPictures::kWebp ? "WebP" : "AVIF";
                         });

}  // namespace
}  // namespace e2e
