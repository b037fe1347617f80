// The 5.X（Unicode） file: the 5.X rows as 淘宝助理 5.X exports its own packages.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/item_record.h"
#include "convert/package_columns.h"
#include "convert/package_file.h"
#include "convert/package_row.h"
#include "convert/package_row_fields.h"
#include "convert/utf16_text.h"

using namespace common::literals;

namespace convert {
namespace {

using app::PackageFormat;

// The 63 names of the English header line, as 淘宝助理 5.5 and later export it.
const std::string kNames =
    "title\tcid\tseller_cids\tstuff_status\tlocation_state\tlocation_city\titem_type\tprice\t"
    "auction_increment\tnum\tvalid_thru\tfreight_payer\tpost_fee\tems_fee\texpress_fee\t"
    "has_invoice\thas_warranty\tapprove_status\thas_showcase\tlist_time\tdescription\tcateProps\t"
    "postage_id\thas_discount\tmodified\tupload_fail_msg\tpicture_status\tauction_point\tpicture\t"
    "video\tskuProps\tinputPids\tinputValues\touter_id\tpropAlias\tauto_fill\tnum_id\tlocal_cid\t"
    "navigation_type\tuser_name\tsyncStatus\tis_lighting_consigment\tis_xinpin\tfoodparame\t"
    "features\tbuyareatype\tglobal_stock_type\tglobal_stock_country\tsub_stock_type\titem_size\t"
    "item_weight\tsell_promise\tcustom_design_flag\twireless_desc\tbarcode\tsku_barcode\t"
    "newprepay\tsubtitle\tcpv_memo\tinput_custom_cpv\tqualification\tadd_qualification\t"
    "o2o_bind_service";

// The file's text lines, read back from UTF-16LE after the byte order mark.
std::vector<std::string> LinesOf(const std::string& bytes) {
  EXPECT_TRUE(bytes.starts_with("\xFF\xFE"));
  return common::SplitText(GbkOfUtf16Le(bytes.substr(2)), "\r\n");
}

// An item whose fields hold what a tab-separated line must not break on.
ItemRecord Item() {
  ItemRecord item;
  item.num_id = "123";
  item.title = "连衣裙\t夏, 新款"_gbk;
  item.price = "5.00";
  item.outer_id = "KD\"2015\"";
  item.description = "<p>尺寸\r\n30\"\"cm</p>"_gbk;
  item.wireless_desc = "<img>D:\\淘宝数据包\\p\\誠\\a.jpg</img>"_gbk;
  item.subtitle = "卖点";
  return item;
}

TEST(UnicodePackageFile, IsUtf16WithTheExportedHeader) {
  const std::string bytes = PackageFileBytes("", PackageFormat::k5XUnicode);
  // The byte order mark, then "v" as one UTF-16LE unit.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFEv\x00", 4));
  const std::vector<std::string> lines = LinesOf(bytes);
  ASSERT_EQ(lines.size(), 4u);  // three header lines and the end after the last
  EXPECT_EQ(lines[0], "version 1.00");
  EXPECT_EQ(lines[1], kNames);
  const std::vector<std::string> labels = common::SplitText(lines[2], "\t");
  ASSERT_EQ(labels.size(), 63u);
  EXPECT_EQ(labels.front(), "宝贝名称"_gbk);
  EXPECT_EQ(labels[45], "采购地"_gbk);
  EXPECT_EQ(labels[55], "sku 条形码"_gbk);
  EXPECT_EQ(labels.back(), "关联线下服务"_gbk);
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(FileColumns(PackageFormat::k5XUnicode).size(), 63u);
  EXPECT_EQ(FileColumns(PackageFormat::k5X).size(), 49u);
}

// Each row's 49 fields stand under their names, as the 5.X file quotes them;
// the 14 columns the rows lack are empty, and a tab or a line break inside a
// field is a space.
TEST(UnicodePackageFile, HoldsTheFiveXRowsFieldsInTheirColumns) {
  const std::string row = BuildPackageRow(Item(), PackageFormat::k5X, "detail.tmall.com");
  const std::string gbk_file = PackageFileBytes(row + row, PackageFormat::k5X);
  const std::vector<std::string> lines =
      LinesOf(PackageFileBytes(row + row, PackageFormat::k5XUnicode));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], lines[4]);

  const std::vector<std::string> names = common::SplitText(kNames, "\t");
  const std::vector<std::string> fields = common::SplitText(lines[3], "\t");
  ASSERT_EQ(fields.size(), 63u);
  const std::string gbk_rows = gbk_file.substr(PackageHeader(PackageFormat::k5X).size());
  std::vector<FieldSpan> spans;
  ReadPackageRow(gbk_rows, 0, spans, "\"");
  const std::span<const PackageColumn> columns = PackageColumns(PackageFormat::k5X);
  ASSERT_EQ(spans.size(), columns.size());
  std::size_t matched = 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    std::string expected;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].name != names[k]) continue;
      expected = gbk_rows.substr(spans[c].begin, spans[c].end - spans[c].begin);
      ++matched;
    }
    for (const char* line_break : {"\t", "\r", "\n"}) {
      expected = common::ReplaceAll(expected, line_break, " ");
    }
    EXPECT_EQ(fields[k], expected);
  }
  EXPECT_EQ(matched, columns.size());
  EXPECT_EQ(fields[0], "\"连衣裙 夏, 新款\""_gbk);
  EXPECT_EQ(fields[33], "\"KD\"\"2015\"\"\"");  // outer_id
  EXPECT_EQ(fields[20], "\"<p>尺寸  30\"\"cm</p>\""_gbk);
  // The mobile description's "\" second bytes stay as they are.
  EXPECT_EQ(fields[53], "\"<img>D:\\淘宝数据包\\p\\誠\\a.jpg</img>\""_gbk);
}

TEST(Utf16Text, ReadsBackWhatItWritesAndMarksWhatItCannot) {
  const std::string text = "宝贝 誠 a\t\"|*|\r\n"_gbk;
  EXPECT_EQ(GbkOfUtf16Le(Utf16LeOfGbk(text)), text);
  // "宝" is U+5B9D, low byte first.
  EXPECT_EQ(Utf16LeOfGbk("宝"_gbk), "\x9D\x5B");
  EXPECT_EQ(GbkOfUtf16Le(std::string("a\x00\x00\xD8"
                                     "b\x00",
                                     6)),
            "a?b");                                                        // a lone surrogate
  EXPECT_EQ(GbkOfUtf16Le(std::string("a\x00\x3D\xD8\x00\xDE", 6)), "a?");  // U+1F600, not in GBK
  EXPECT_EQ(GbkOfUtf16Le(std::string("a\x00"
                                     "b",
                                     3)),
            "a?");  // an odd last byte
}

}  // namespace
}  // namespace convert
