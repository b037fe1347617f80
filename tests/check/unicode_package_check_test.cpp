// The 5.X（Unicode） file read back as 淘宝助理 reads it: UTF-16LE, a row a line,
// fields apart by tabs.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check/messages.h"
#include "check/package_check.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/item_record.h"
#include "convert/package_columns.h"
#include "convert/package_file.h"
#include "convert/package_row.h"
#include "convert/utf16_text.h"
#include "temp_folder.h"

using namespace common::literals;

namespace check {
namespace {

using app::PackageFormat;

// p.csv and its image folder p/ with the pictures the items name.
class UnicodePackageCheckTest : public testing::Test {
 protected:
  // Makes the image folder beside p.csv and puts d1.tbi in it: that is the picture each item's
  // picture field "d1:1:0:|;" names, so the check finds its image.
  UnicodePackageCheckTest() {
    std::filesystem::create_directories(images_);
    app::WriteFileBytes(images_ / "d1.tbi", "\xFF\xD8\xFF\xE0image");
  }

  // Each item is built to test the row writer's quoting. The title holds a tab, the outer ID holds
  // a comma and quotes, and the description holds a CRLF and doubled quotes. The tab shows up as a
  // space in the problem lines ProblemsAreFoundLineByLine expects.
  static convert::ItemRecord Item(const std::string& num_id) {
    convert::ItemRecord item;
    item.num_id = num_id;
    item.title = "连衣裙\t夏"_gbk;
    item.price = "5.00";
    item.outer_id = "KD,\"2015\"";
    item.picture = "d1:1:0:|;";
    item.description = "<p>尺寸\r\n30\"\"cm</p>"_gbk;
    return item;
  }

  // Returns the joined rows only, built for the 5.X (Unicode) form with the given detail host;
  // PackageFileBytes wraps them into a whole file.
  static std::string Rows(const std::vector<convert::ItemRecord>& items) {
    std::string rows;
    for (const convert::ItemRecord& item : items) {
      rows += convert::BuildPackageRow(item, PackageFormat::k5XUnicode, "detail.tmall.com");
    }
    return rows;
  }

  // Overwrites p.csv on each call, so one test can check several files in turn; the image folder
  // stays as the constructor made it.
  PackageCheck CheckBytes(const std::string& bytes) {
    app::WriteFileBytes(package_, bytes);
    return CheckPackage(package_);
  }

  app::TempFolder folder_;
  const std::filesystem::path package_ = folder_.Path() / "p.csv";
  const std::filesystem::path images_ = folder_.Path() / "p";
};

// Puts the problem lines first and the summary line last. Each is converted from GBK to UTF-8 so
// that expectations can be written as UTF-8 literals.
std::vector<std::string> LinesOf(const PackageCheck& check) {
  std::vector<std::string> lines;
  for (const Problem& problem : check.problems) {
    lines.push_back(common::GbkToUtf8(messages::ProblemLine(problem)));
  }
  lines.push_back(common::GbkToUtf8(messages::SummaryLine(check)));
  return lines;
}

// Two good rows written the way a run writes them read back with the Unicode layout, give a
// two-row count and report no problems.
TEST_F(UnicodePackageCheckTest, FileAsARunWritesItIsClean) {
  const PackageCheck check = CheckBytes(
      convert::PackageFileBytes(Rows({Item("1"), Item("2")}), PackageFormat::k5XUnicode));
  EXPECT_FALSE(check.read_failure);
  EXPECT_EQ(check.layout, PackageFormat::k5XUnicode);
  EXPECT_EQ(LinesOf(check), std::vector<std::string>{"5.X (Unicode) package, 2 rows: no problems"});
}

// Rows are numbered from 4, fields named by the third header line; a line
// break inside quotes ends the line all the same, as the listing tool reads it.
TEST_F(UnicodePackageCheckTest, ProblemsAreFoundLineByLine) {
  // Traced: Item("1") is row 4 and is clean, and bad_price is row 5. The broken quote splits into
  // row 6 "a and row 7 b", with one field each. That gives 4 rows, and 3 problems in 3 rows.
  convert::ItemRecord bad_price = Item("2");
  bad_price.price = "abc";
  const std::string file =
      convert::PackageFileBytes(Rows({Item("1"), bad_price}), PackageFormat::k5XUnicode);
  // Appended after the whole file with no byte-order mark of its own, so it reads as further lines
  // of the same UTF-16LE stream.
  const std::string broken_line = convert::Utf16LeOfGbk("\"a\r\nb\"\r\n");
  const PackageCheck check = CheckBytes(file + broken_line);
  EXPECT_EQ(LinesOf(check),
            (std::vector<std::string>{"row 5 (连衣裙 夏): price \"abc\" is not a positive number",
                                      "row 6 (a): 1 field, a 5.X (Unicode) row has 63",
                                      "row 7 (b\"): 1 field, a 5.X (Unicode) row has 63",
                                      "5.X (Unicode) package, 4 rows: 3 problems in 3 rows"}));
}

TEST_F(UnicodePackageCheckTest, HeaderOfAnotherFormIsReported) {
  // The Unicode form's header in raw bytes rather than UTF-16, so no layout is recognised.
  const std::string tabs_as_gbk =
      convert::PackageHeader(PackageFormat::k5XUnicode) + "x\r\n";  // not UTF-16
  const PackageCheck gbk = CheckBytes(tabs_as_gbk);
  EXPECT_EQ(gbk.layout, PackageFormat::kNotSet);
  // A UTF-16LE byte-order mark before the comma form's header: the encoding is right but the
  // header is not the Unicode one. The result is kNotSet with a kHeader problem first.
  const PackageCheck comma =
      CheckBytes("\xFF\xFE" + convert::Utf16LeOfGbk(convert::PackageHeader(PackageFormat::k5X)));
  EXPECT_EQ(comma.layout, PackageFormat::kNotSet);
  EXPECT_EQ(comma.problems.front().kind, ProblemKind::kHeader);
}

}  // namespace
}  // namespace check
