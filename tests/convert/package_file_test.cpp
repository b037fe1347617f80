/*
 * Checks that the package writer puts the layout's fixed header before the rows and turns each |*|
 * placeholder into a plain double quote. It also checks that the writer handles GBK-named paths,
 * replaces an older file whole, and logs success or failure along with the path. Each test writes
 * into its own temporary folder, and the log is read back to compare the stamped lines of every
 * attempt.
 */
#include "convert/package_file.h"

#include <filesystem>

#include "common/encoding.h"
#include "convert/package_columns.h"
#include "convert_fixture.h"
#include "temp_folder.h"

using namespace common::literals;

namespace convert {
namespace {

using common::Utf8ToGbk;

// The 4.X header is a single GBK line of column titles that ends in a space before CRLF; the
// comparison is byte for byte, so that trailing space matters.
const std::string kHeader4 = Utf8ToGbk(
    "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,"
    "运费承担,"
    "平邮,EMS,快递,付款方式,支付宝,发票,保修,自动重发,放入仓库,橱窗推荐,开始时间,心情故事,宝贝描述,"
    "宝贝图片,宝贝属性,团购价,最小团购件数,邮费模版ID,会员打折,修改时间,上传状态,图片状态,返点比例,"
    "新图片,视频,销售属性组合,用户输入ID串,用户输入名-值对,商家编码,销售属性别名,代充类型,宝贝编号,"
    "数字ID,宝贝链接 \r\n");

// The 5.X header spans three lines: a version line padded with commas, the ASCII field names, and
// then the titles. Only the last line goes through Utf8ToGbk, because the first two are plain
// ASCII.
const std::string kHeader5 =
    "version 1.00,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n"
    "title,cid,seller_cids,stuff_status,location_state,location_city,item_type,price,"
    "auction_increment,num,valid_thru,freight_payer,post_fee,ems_fee,express_fee,has_invoice,"
    "has_warranty,approve_status,has_showcase,list_time,description,cateProps,postage_id,"
    "has_discount,modified,upload_fail_msg,picture_status,auction_point,picture,video,skuProps,"
    "inputPids,inputValues,outer_id,propAlias,auto_fill,num_id,local_cid,navigation_type,"
    "user_name,syncStatus,is_lighting_consigment,is_xinpin,foodparame,features,item_size,"
    "item_weight,wireless_desc,subtitle\r\n" +
    Utf8ToGbk(
        "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,"
        "运费承担,平邮,EMS,快递,发票,保修,放入仓库,橱窗推荐,开始时间,宝贝描述,宝贝属性,邮费模版ID,"
        "会员打折,修改时间,上传状态,图片状态,返点比例,新图片,视频,销售属性组合,用户输入ID串,"
        "用户输入名-值对,商家编码,销售属性别名,代充类型,数字ID,本地ID,宝贝分类,账户名称,宝贝状态,"
        "闪电发货,新品,食品专项,尺码库,物流体积,物流重量,无线详情,宝贝卖点\r\n");

// Whole strings are compared, so any added column, space or line end in either layout fails here.
TEST(PackageHeader, IsTheLayoutsHeaderByteForByte) {
  EXPECT_EQ(PackageHeader(app::PackageFormat::k4X), kHeader4);
  EXPECT_EQ(PackageHeader(app::PackageFormat::k5X), kHeader5);
  EXPECT_EQ(PackageHeader(app::PackageFormat::kNotSet), kHeader5);  // unset: the 5.X layout
}

// Adds a temporary folder to ConvertTest so each test writes its package into a place of its own.
class PackageFileTest : public ConvertTest {
 protected:
  app::TempFolder folder_;
};

TEST_F(PackageFileTest, WritesHeaderAndRowsWithQuotes) {
  // Each |*| in the input becomes a plain quote on disk, while the already doubled quote in a""b
  // passes through as it is. The writer therefore substitutes the placeholder and adds no quoting
  // of its own.
  const std::string rows = "|*|T|*|,1,|*|a\"\"b|*|\r\n|*|U|*|,2,|*||*|\r\n";
  const std::string expected_rows = "\"T\",1,\"a\"\"b\"\r\n\"U\",2,\"\"\r\n";
  // Both layouts write to the same path in turn, so the second pass also replaces the file of the
  // first.
  for (const auto format : {app::PackageFormat::k4X, app::PackageFormat::k5X}) {
    SCOPED_TRACE(static_cast<int>(format));
    // The name is GBK text, as the save-path box holds it.
    const std::string path = common::TextFromPath(folder_.Path()) + "/数据包.csv"_gbk;
    // nullopt means the write succeeded; a failure returns its error text, as the logging test
    // shows.
    EXPECT_EQ(WritePackageFile(rows, format, path, log_), std::nullopt);
    // The GBK path text is turned back into a filesystem path before reading, the same conversion
    // the writer needs to find the file.
    EXPECT_EQ(app::ReadFileBytes(common::PathFromText(path)),
              (format == app::PackageFormat::k4X ? kHeader4 : kHeader5) + expected_rows);
  }
}

// No rows still yields a complete file that holds the 5.X header alone.
TEST_F(PackageFileTest, RowlessRunWritesTheHeaderAlone) {
  const std::string path = common::TextFromPath(folder_.Path() / "p.csv");
  EXPECT_EQ(WritePackageFile("", app::PackageFormat::k5X, path, log_), std::nullopt);
  EXPECT_EQ(app::ReadFileBytes(folder_.Path() / "p.csv"), kHeader5);
}

TEST_F(PackageFileTest, ReplacesAnOldPackageWhole) {
  const std::filesystem::path file = folder_.Path() / "p.csv";
  // A 100000-byte file, far longer than the new content, shows the old file is cut to the new
  // length rather than overwritten in place.
  app::WriteFileBytes(file, std::string(100000, 'x'));
  EXPECT_EQ(WritePackageFile("a\r\n", app::PackageFormat::k4X, common::TextFromPath(file), log_),
            std::nullopt);
  EXPECT_EQ(app::ReadFileBytes(file), kHeader4 + "a\r\n");
  // Exactly one entry in the folder shows the write left no second file beside the package.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(PackageFileTest, LogsTheOutcomeAndThePath) {
  const std::string written = common::TextFromPath(folder_.Path() / "p.csv");
  // The parent folder "missing" does not exist, so this write must fail; the check below shows the
  // writer creates no folders.
  const std::string unwritable = common::TextFromPath(folder_.Path() / "missing" / "p.csv");
  EXPECT_EQ(WritePackageFile("a\r\n", app::PackageFormat::k5X, written, log_), std::nullopt);
  const auto failure = WritePackageFile("a\r\n", app::PackageFormat::k5X, unwritable, log_);
  ASSERT_NE(failure, std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "missing"));
  // Each attempt logs two stamped lines: the outcome, with the error text in full-width brackets
  // on failure, and then the storage-location line with the path as given, even when the write
  // failed.
  EXPECT_EQ(LogText(), Stamp() + " 文件写成功！\r\n"_gbk + Stamp() + " 数据包存放位置"_gbk +
                           written + "\r\n" + Stamp() + " 文件写失败！（"_gbk + *failure +
                           "）\r\n"_gbk + Stamp() + " 数据包存放位置"_gbk + unwritable + "\r\n");
}

}  // namespace
}  // namespace convert
