// Packages whose description images are named in the import machine's folder.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check/messages.h"
#include "check/package_check.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/item_record.h"
#include "convert/package_file.h"
#include "convert/package_row.h"
#include "temp_folder.h"

using namespace common::literals;

namespace check {
namespace {

using app::PackageFormat;

constexpr PackageFormat kLayouts[] = {PackageFormat::k4X, PackageFormat::k5X,
                                      PackageFormat::k5XUnicode};

// "誠" is D5 5C in GBK: its second byte is "\".
const std::string kItemFolder = "誠"_gbk;

struct Found {
  ProblemKind kind;
  std::string detail;  // UTF-8
  bool operator==(const Found&) const = default;
};

void PrintTo(const Found& found, std::ostream* out) {
  *out << KindName(found.kind) << " " << found.detail;
}

// p.csv, whose run named its description images in D:\淘宝数据包, and its
// image folder p/ here with the item's folder in it.
class ImportFolderCheckTest : public testing::Test {
 protected:
  ImportFolderCheckTest() {
    std::filesystem::create_directories(images_ / common::PathFromText(kItemFolder));
    app::WriteFileBytes(images_ / common::PathFromText(kItemFolder + "/a.jpg"),
                        "\xFF\xD8\xFF\xE0image");
  }

  static convert::ItemRecord Item() {
    convert::ItemRecord item;
    item.num_id = "1";
    item.title = "连衣裙"_gbk;
    item.price = "5.00";
    item.description = "<IMG src=\"\"file:///D:/淘宝数据包/p/"_gbk + kItemFolder +
                       "/a.jpg\"\"><table background=\"\"file:///D:/淘宝数据包/p/"_gbk +
                       kItemFolder + "/gone.jpg\"\"><IMG src=\"\"file:///E:/x/c.jpg\"\">";
    item.wireless_desc = "<img>D:\\淘宝数据包\\p\\"_gbk + kItemFolder + "\\a.jpg</img>";
    return item;
  }

  PackageCheck Check(PackageFormat layout, std::string_view import_folder,
                     const convert::ItemRecord& item = Item()) {
    app::WriteFileBytes(package_,
                        convert::PackageFileBytes(
                            convert::BuildPackageRow(item, layout, "detail.tmall.com"), layout));
    return CheckPackage(package_, import_folder);
  }

  app::TempFolder folder_;
  const std::filesystem::path package_ = folder_.Path() / "p.csv";
  const std::filesystem::path images_ = folder_.Path() / "p";
};

std::vector<Found> FoundIn(const PackageCheck& check) {
  std::vector<Found> found;
  for (const Problem& problem : check.problems) {
    found.push_back({problem.kind, common::GbkToUtf8(problem.detail)});
  }
  return found;
}

TEST_F(ImportFolderCheckTest, ImportFolderMapsReferencesBackIntoThePackage) {
  const std::string item_folder = common::GbkToUtf8(kItemFolder);
  for (const PackageFormat layout : kLayouts) {
    SCOPED_TRACE(static_cast<int>(layout));
    const PackageCheck check = Check(layout, "D:\\淘宝数据包"_gbk);
    // The mobile description's bare path (5.X) names a.jpg, which is there.
    EXPECT_EQ(FoundIn(check),
              (std::vector<Found>{
                  {ProblemKind::kLocalFileMissing,
                   "宝贝描述: image D:/淘宝数据包/p/" + item_folder + "/gone.jpg missing"},
                  {ProblemKind::kLocalFileElsewhere,
                   "宝贝描述: image E:/x/c.jpg is outside D:\\淘宝数据包\\p; it cannot be "
                   "checked here"}}));
    EXPECT_FALSE(check.Clean());
  }
}

// Here the check cannot tell whether they are there: a warning each.
TEST_F(ImportFolderCheckTest, WithoutTheImportFolderWindowsPathsAreWarnings) {
  const std::string item_folder = common::GbkToUtf8(kItemFolder);
  const std::string there = " is on the import machine (a Windows path); it cannot be checked here";
  for (const PackageFormat layout : kLayouts) {
    SCOPED_TRACE(static_cast<int>(layout));
    std::vector<Found> expected = {
        {ProblemKind::kLocalFileElsewhere,
         "宝贝描述: image D:/淘宝数据包/p/" + item_folder + "/a.jpg" + there},
        {ProblemKind::kLocalFileElsewhere,
         "宝贝描述: image D:/淘宝数据包/p/" + item_folder + "/gone.jpg" + there},
        {ProblemKind::kLocalFileElsewhere, "宝贝描述: image E:/x/c.jpg" + there}};
    if (layout != PackageFormat::k4X) {
      expected.push_back({ProblemKind::kLocalFileElsewhere,
                          "无线详情: image D:\\淘宝数据包\\p\\" + item_folder + "\\a.jpg" + there});
    }
    const PackageCheck check = Check(layout, "");
    EXPECT_EQ(FoundIn(check), expected);
    EXPECT_TRUE(check.Clean());
    EXPECT_EQ(check.Warnings(), static_cast<int>(expected.size()));
    EXPECT_EQ(KindName(ProblemKind::kLocalFileElsewhere), "local_file_elsewhere");
  }
}

TEST_F(ImportFolderCheckTest, SharedFolderReferencesMapBackToo) {
  convert::ItemRecord item = Item();
  item.description = "<IMG src=\"\"file://server/share/p/"_gbk + kItemFolder + "/a.jpg\"\">";
  item.wireless_desc = "<img>\\\\server\\share\\p\\"_gbk + kItemFolder + "\\a.jpg</img>";
  EXPECT_TRUE(Check(PackageFormat::k5X, "\\\\server\\share", item).problems.empty());
  EXPECT_EQ(Check(PackageFormat::k5X, "", item).Warnings(), 2);
}

}  // namespace
}  // namespace check
