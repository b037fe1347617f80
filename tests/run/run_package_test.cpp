// A whole run with trouble in it, its package read back by Python's csv module.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ports/option_controls.h"
#include "common/clock.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/item_record.h"
#include "convert/package_columns.h"
#include "market/image_routes.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "run/run_controller.h"
#include "run_fixture.h"

using namespace common::literals;

namespace run {
namespace {

// This ID is answered from served_items_ with TroubledItem(), not from the catalog.
constexpr const char* kTroubledItem = "900000000001";
// 30 rows: 28 catalog items, the unknown ID "1" and the troubled item.
constexpr int kItems = 30;

// A dress whose description also leads to a placeholder, an empty answer, an
// error page and a slow image, and whose last main image is missing.
market::CatalogItem TroubledItem() {
  // Copies a catalog dress, renames it to kTroubledItem and adds description images that lead to
  // the market's fault paths.
  market::CatalogItem item = *market::FindCatalogItem("522380265102");
  item.num_iid = kTroubledItem;
  item.desc += std::string("<p>");
  for (const char* path :
       {market::kPlaceholderImagePath, market::kEmptyImagePath, market::kErrorPageImagePath}) {
    item.desc += std::string("<img src=\"") + std::string(market::kMarketMark) + path + "\" />";
  }
  item.desc += std::string("<img src=\"") + std::string(market::kMarketMark) +
               market::kSlowImagePath + "?ms=200\" /></p>";
  // A main image at the missing path, with an empty second field.
  item.item_imgs.push_back({market::kMissingImagePath, ""});
  return item;
}

// The 4.X layout has no mobile description.
std::optional<std::size_t> ColumnOf(app::PackageFormat package_format,
                                    std::string convert::ItemRecord::*field) {
  // The index of the column whose field member is `field`, or nullopt when the layout has no such
  // column.
  const auto columns = convert::PackageColumns(package_format);
  for (std::size_t k = 0; k < columns.size(); ++k) {
    if (columns[k].field == field) return k;
  }
  return std::nullopt;
}

// The texts between each `start` and the next `end` after it.
std::vector<std::string> Between(std::string_view text, std::string_view start,
                                 std::string_view end) {
  // The search goes on from one past each match of `start`, so matches that overlap are found too.
  std::vector<std::string> found;
  for (std::size_t at = common::FindText(text, start); at != common::kNotFound;
       at = common::FindText(text, start, at + 1)) {
    const std::size_t from = at + start.size();
    found.emplace_back(text.substr(from, common::FindText(text, end, from) - from));
  }
  return found;
}

// GetParam() is cast straight to PackageFormat, so 4 and 5 must be that enum's values for the two
// layouts.
class RunPackageTest : public RunTest, public testing::WithParamInterface<int> {};

TEST_P(RunPackageTest, PackageNamesOnlyFilesThatExistAndTheListKeepsTheFailedRow) {
  const auto package_format = static_cast<app::PackageFormat>(GetParam());
  // The failing key gets error answers from the market; together with kRetry, the log must show a
  // retry.
  credentials_ = {{market::kGatewayKey, market::kGatewaySecret},
                  {market::kFailingKey, market::kFailingSecret}};
  NewController();
  settings_ = {.desc_image_mode = app::DescImageMode::kAll,
               .desc_image_failure = app::ImageFailure::kRetry,
               .package_format = package_format,
               .listing_rules = {}};
  // The option controls are changed only on the UI thread, through Invoke.
  ui_thread_.Invoke([&] {
    app::OptionControls& options = settings_controls_.options;
    options.CheckRadio(package_format == app::PackageFormat::k4X
                           ? app::OptionRadioButton::kFormat4
                           : app::OptionRadioButton::kFormat5);
    options.CheckRadio(app::OptionRadioButton::kRemoveLinks);
  });
  served_items_.emplace(kTroubledItem, TroubledItem());
  // The 28 catalog IDs get "1" at index 10 and the troubled item at 20, making 30 rows in all.
  std::vector<std::string> ids = CatalogIds(kItems - 2);
  ids.insert(ids.begin() + 10, "1");
  ids.insert(ids.begin() + 20, kTroubledItem);
  AddRows(ids);

  ASSERT_TRUE(controller_->StartRun());
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  // Of the 30 items 29 succeed; only the unknown "1" fails and is the one row left in the list.
  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->total_items, kItems);
  EXPECT_EQ(completion->succeeded, kItems - 1);
  EXPECT_EQ(ListIds(), std::vector<std::string>{"1"});
  const std::string& path = completion->package_path;
  // The image folder is the package path with its last four characters, e.g. ".csv", dropped.
  const std::filesystem::path image_folder = common::PathFromText(path.substr(0, path.size() - 4));

  const auto records = ReadPackage(common::PathFromText(path));
  // The 4.X layout has one header record and the others three, so the count is those plus the 29
  // items that succeeded.
  const std::size_t header_records = package_format == app::PackageFormat::k4X ? 1 : 3;
  ASSERT_EQ(records.size(), header_records + kItems - 1);
  const std::size_t picture = *ColumnOf(package_format, &convert::ItemRecord::picture);
  const std::size_t description = *ColumnOf(package_format, &convert::ItemRecord::description);
  const auto wireless_desc = ColumnOf(package_format, &convert::ItemRecord::wireless_desc);
  int files = 0;
  for (std::size_t r = header_records; r < records.size(); ++r) {
    const std::vector<std::string>& record = records[r];
    ASSERT_EQ(record.size(), convert::PackageColumns(package_format).size());
    std::vector<std::filesystem::path> named;
    // The first 32 characters of each non-empty picture entry name a .tbi file in the image
    // folder.
    for (const std::string& entry : common::SplitText(record[picture], "|;")) {
      if (!entry.empty()) named.push_back(image_folder / (entry.substr(0, 32) + ".tbi"));
    }
    for (const std::string& local : Between(record[description], "file:///", "\"")) {
      named.push_back(common::PathFromText("/" + local));
    }
    const std::string mobile = wireless_desc ? record[*wireless_desc] : std::string();
    for (const std::string& local : Between(mobile, "<img>", "</img>")) {
      // Mobile description images that do not start with "http" are local paths and must exist.
      if (!local.starts_with("http")) named.push_back(common::PathFromText(local));
    }
    for (const auto& file : named) EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    files += static_cast<int>(named.size());
    // None of the fault paths, placeholder, empty answer, error page or slow image, may stay in
    // any description.
    for (const char* gone : {market::kPlaceholderImagePath, market::kEmptyImagePath,
                             market::kErrorPageImagePath, market::kSlowImagePath}) {
      EXPECT_FALSE(common::ContainsText(record[description], gone));
    }
  }
  // Across the 29 rows, more than 120 named files were found, and each of them exists.
  EXPECT_GT(files, 4 * kItems);

  const std::string log = LogText();
  // Splitting at a line gives 2 parts only when the line appears exactly once, so each item's
  // start and finish lines are logged once each.
  for (int n = 1; n <= kItems; ++n) {
    SCOPED_TRACE(n);
    const std::string of = std::to_string(n) + "/" + std::to_string(kItems);
    EXPECT_EQ(common::SplitText(log, "  开始下载 第："_gbk + of + " 个宝贝:"_gbk).size(), 2u);
    EXPECT_EQ(common::SplitText(log, " 第："_gbk + of + " 个宝贝 下载完成！\r\n"_gbk).size(), 2u);
  }
  EXPECT_TRUE(common::ContainsText(log, "个宝贝下载失败！正在重试！"_gbk));
}

// The two instances are named "4X" and "5X".
INSTANTIATE_TEST_SUITE_P(Layouts, RunPackageTest, testing::Values(4, 5),
                         [](const auto& row) { return std::to_string(row.param) + "X"; });

}  // namespace
}  // namespace run
