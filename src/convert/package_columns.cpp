/*
 * Holds the column tables of the package files and builds their header lines. The 4.X table gives
 * 46 columns by Chinese name, and the 5.X table gives 49 columns, each with an English name and a
 * Chinese label. The 63-column 5.X（Unicode） table is built at compile time by slotting 14 empty
 * columns among the 5.X ones. Each column says what fills it (an ItemRecord field, a constant or a
 * form derived from a field) and how it is quoted. PackageColumns gives the columns a row fills,
 * FileColumns those the file lists, FieldSeparator the separator, and PackageHeader the GBK lines
 * that go before the rows.
 */
#include "convert/package_columns.h"

#include <array>

#include "common/encoding.h"

namespace convert {
namespace {

using R = ItemRecord;
// The short names keep each table entry on one line. kEscaped, the quoted form with escaping, is
// used only for the description columns.
constexpr auto kBare = ColumnQuoting::kBare;
constexpr auto kQuoted = ColumnQuoting::kQuoted;
constexpr auto kEscaped = ColumnQuoting::kQuotedEscaped;

// Builds a PackageColumn by position: name, label, content kind, field, constant and quoting. A
// 4.X column has no label, and a field column has no constant.
constexpr PackageColumn Field(std::string_view name, std::string R::*field, ColumnQuoting quoting) {
  return {name, {}, ColumnContent::kField, field, {}, quoting};
}

constexpr PackageColumn Constant(std::string_view name, std::string_view constant,
                                 ColumnQuoting quoting) {
  // A constant column reads no field, so its member pointer is null. The constant may be empty, in
  // which case the column writes an empty value.
  return {name, {}, ColumnContent::kConstant, nullptr, constant, quoting};
}

// The 5.X forms add the Chinese label that the second header line shows; the first header line
// shows the English name.
constexpr PackageColumn Field5(std::string_view name, std::string_view label, std::string R::*field,
                               ColumnQuoting quoting) {
  return {name, label, ColumnContent::kField, field, {}, quoting};
}

constexpr PackageColumn Constant5(std::string_view name, std::string_view label,
                                  std::string_view constant, ColumnQuoting quoting) {
  return {name, label, ColumnContent::kConstant, nullptr, constant, quoting};
}

// clang-format off
constexpr std::array<PackageColumn, 46> kColumns4 = {{
    Field("宝贝名称", &R::title, kQuoted),
    Field("宝贝类目", &R::cid, kBare),
    Field("店铺类目", &R::seller_cids, kQuoted),
    Constant("新旧程度", "0", kBare),
    Field("省", &R::location_state, kQuoted),
    Field("城市", &R::location_city, kQuoted),
    Constant("出售方式", "1", kQuoted),
    Field("宝贝价格", &R::price, kBare),
    Constant("加价幅度", "0", kBare),
    Field("宝贝数量", &R::num, kBare),
    Field("有效期", &R::valid_thru, kBare),
    Field("运费承担", &R::freight_payer, kBare),
    Field("平邮", &R::post_fee, kBare),
    Field("EMS", &R::ems_fee, kBare),
    Field("快递", &R::express_fee, kBare),
    Constant("付款方式", "", kBare),
    Constant("支付宝", "", kBare),
    Constant("发票", "0", kBare),
    Field("保修", &R::has_warranty, kBare),
    Constant("自动重发", "1", kBare),
    Constant("放入仓库", "0", kBare),
    Constant("橱窗推荐", "1", kBare),
    Field("开始时间", &R::list_time, kQuoted),
    Constant("心情故事", "", kBare),
    Field("宝贝描述", &R::description, kEscaped),
    Constant("宝贝图片", "", kBare),
    Field("宝贝属性", &R::cate_props, kQuoted),
    Constant("团购价", "", kBare),
    Constant("最小团购件数", "", kBare),
    Constant("邮费模版ID", "0", kBare),
    Constant("会员打折", "0", kBare),
    Field("修改时间", &R::modified, kQuoted),
    Field("上传状态", &R::approve_code, kBare),
    Constant("图片状态", "", kBare),
    Constant("返点比例", "0", kBare),
    Field("新图片", &R::picture, kQuoted),
    Constant("视频", "", kQuoted),
    Field("销售属性组合", &R::sku_props, kQuoted),
    Field("用户输入ID串", &R::input_pids, kQuoted),
    Field("用户输入名-值对", &R::input_values, kQuoted),
    Field("商家编码", &R::outer_id, kQuoted),
    {"销售属性别名", {}, ColumnContent::kPropAliasWithSemicolon, &R::prop_alias, {}, kQuoted},
    Constant("代充类型", "0", kBare),
    Field("宝贝编号", &R::num_id, kQuoted),
    Field("数字ID", &R::num_id, kBare),
    {"宝贝链接 ", {}, ColumnContent::kItemAddress, &R::num_id, {}, kQuoted},
}};

// Where both tables have a column, the order matches the 4.X table, but some constants differ
// under the same label. 新旧程度 is "1" here and "0" in 4.X, 放入仓库 is "1" against "0", and 橱窗推荐 is "0"
// against "1". 销售属性别名 is a plain field here, while 4.X derives it with a semicolon, and num_id
// fills only one column.
constexpr std::array<PackageColumn, 49> kColumns5 = {{
    Field5("title", "宝贝名称", &R::title, kQuoted),
    Field5("cid", "宝贝类目", &R::cid, kBare),
    Field5("seller_cids", "店铺类目", &R::seller_cids, kQuoted),
    Constant5("stuff_status", "新旧程度", "1", kBare),
    Field5("location_state", "省", &R::location_state, kQuoted),
    Field5("location_city", "城市", &R::location_city, kQuoted),
    Constant5("item_type", "出售方式", "1", kBare),
    Field5("price", "宝贝价格", &R::price, kBare),
    Constant5("auction_increment", "加价幅度", "0", kBare),
    Field5("num", "宝贝数量", &R::num, kBare),
    Field5("valid_thru", "有效期", &R::valid_thru, kBare),
    Field5("freight_payer", "运费承担", &R::freight_payer, kBare),
    Field5("post_fee", "平邮", &R::post_fee, kBare),
    Field5("ems_fee", "EMS", &R::ems_fee, kBare),
    Field5("express_fee", "快递", &R::express_fee, kBare),
    Constant5("has_invoice", "发票", "0", kBare),
    Field5("has_warranty", "保修", &R::has_warranty, kBare),
    Constant5("approve_status", "放入仓库", "1", kBare),
    Constant5("has_showcase", "橱窗推荐", "0", kBare),
    Field5("list_time", "开始时间", &R::list_time, kQuoted),
    Field5("description", "宝贝描述", &R::description, kEscaped),
    Field5("cateProps", "宝贝属性", &R::cate_props, kQuoted),
    Constant5("postage_id", "邮费模版ID", "0", kBare),
    Constant5("has_discount", "会员打折", "0", kBare),
    Field5("modified", "修改时间", &R::modified, kQuoted),
    Field5("upload_fail_msg", "上传状态", &R::approve_code, kBare),
    Constant5("picture_status", "图片状态", "", kBare),
    Constant5("auction_point", "返点比例", "0", kBare),
    Field5("picture", "新图片", &R::picture, kQuoted),
    Constant5("video", "视频", "", kQuoted),
    Field5("skuProps", "销售属性组合", &R::sku_props, kQuoted),
    Field5("inputPids", "用户输入ID串", &R::input_pids, kQuoted),
    Field5("inputValues", "用户输入名-值对", &R::input_values, kQuoted),
    Field5("outer_id", "商家编码", &R::outer_id, kQuoted),
    Field5("propAlias", "销售属性别名", &R::prop_alias, kQuoted),
    Constant5("auto_fill", "代充类型", "0", kBare),
    Field5("num_id", "数字ID", &R::num_id, kBare),
    Constant5("local_cid", "本地ID", "0", kBare),
    Constant5("navigation_type", "宝贝分类", "2", kBare),
    Constant5("user_name", "账户名称", "", kBare),
    Constant5("syncStatus", "宝贝状态", "1", kBare),
    Constant5("is_lighting_consigment", "闪电发货", "0", kBare),
    Constant5("is_xinpin", "新品", "0", kBare),
    Field5("foodparame", "食品专项", &R::foodparame, kBare),
    Field5("features", "尺码库", &R::features, kQuoted),
    Field5("item_size", "物流体积", &R::item_size, kBare),
    Field5("item_weight", "物流重量", &R::item_weight, kBare),
    Field5("wireless_desc", "无线详情", &R::wireless_desc, kEscaped),
    Field5("subtitle", "宝贝卖点", &R::subtitle, kQuoted),
}};

// The columns of the 63 that 淘宝助理 5.X exports itself (5.5 and later) that
// the 5.X rows lack, by their place among the 63: itempack has no value for
// them, and the 5.X（Unicode） file leaves them empty. The others are the 49
// of the 5.X rows, in their order.
struct EmptyColumn {
  // Places count from 1. The entries must stay in ascending order, because ColumnsOf5XUnicode only
  // ever looks at the next one.
  std::size_t place;  // from 1
  std::string_view name;
  std::string_view label;
};
// Their names and labels enter the file's header like any other column's, and each writes an empty
// value.
constexpr std::array<EmptyColumn, 14> kEmptyIn5XUnicode = {{
    {46, "buyareatype", "采购地"},
    {47, "global_stock_type", "库存类型"},
    {48, "global_stock_country", "国家地区"},
    {49, "sub_stock_type", "库存计数"},
    {52, "sell_promise", "退换货承诺"},
    {53, "custom_design_flag", "定制工具"},
    {55, "barcode", "商品条形码"},
    {56, "sku_barcode", "sku 条形码"},
    {57, "newprepay", "7天退货"},
    {59, "cpv_memo", "属性值备注"},
    {60, "input_custom_cpv", "自定义属性值"},
    {61, "qualification", "商品资质"},
    {62, "add_qualification", "增加商品资质"},
    {63, "o2o_bind_service", "关联线下服务"},
}};
// clang-format on

constexpr std::array<PackageColumn, kColumns5.size() + kEmptyIn5XUnicode.size()>
ColumnsOf5XUnicode() {
  // Value-initialized so that the whole function can run at compile time; every slot is then
  // overwritten.
  std::array<PackageColumn, kColumns5.size() + kEmptyIn5XUnicode.size()> columns{};
  std::size_t from_rows = 0;
  std::size_t empty = 0;
  // Walks the 63 places, taking the next empty column when its place comes up and otherwise the
  // next 5.X column. Traced: places 1–45 take title through features, and 46–49 are empty. Places
  // 50 and 51 take item_size and item_weight, 52–53 are empty, and 54 takes wireless_desc. Places
  // 55–57 are empty, 58 takes subtitle, and 59–63 are empty.
  for (std::size_t place = 1; place <= columns.size(); ++place) {
    if (empty < kEmptyIn5XUnicode.size() && kEmptyIn5XUnicode[empty].place == place) {
      const EmptyColumn& column = kEmptyIn5XUnicode[empty++];
      columns[place - 1] = Constant5(column.name, column.label, "", kBare);
    } else {
      columns[place - 1] = kColumns5[from_rows++];
    }
  }
  return columns;
}

// Built at compile time, so this table costs nothing at run time and is returned as a span like
// the hand-written tables.
constexpr auto kColumns5XUnicode = ColumnsOf5XUnicode();
static_assert(kColumns5XUnicode.size() == 63);

// "version 1.00" and 47 empty fields: the listing tool checks the first line.
constexpr std::string_view kVersionLine5 =
    "version 1.00,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n";
// As 淘宝助理's own export starts, with nothing after it.
constexpr std::string_view kVersionLine5XUnicode = "version 1.00\r\n";

// Joins each column's name or label, chosen by the member pointer, with `separator` between them
// and none at the ends. The whole line is then converted from UTF-8 to GBK at once, and "\r\n" is
// added. An empty name or label still gets its separators, so the field count stays the same.
std::string HeaderLine(std::span<const PackageColumn> columns,
                       std::string_view PackageColumn::*name, char separator) {
  std::string line;
  for (const PackageColumn& column : columns) {
    if (!line.empty()) line += separator;
    line += column.*name;
  }
  return common::Utf8ToGbk(line) + "\r\n";
}

}  // namespace

std::span<const PackageColumn> PackageColumns(app::PackageFormat package_format) {
  // 5.X and 5.X（Unicode） rows both hold the 49 columns of kColumns5; only the file around them
  // differs.
  if (package_format == app::PackageFormat::k4X) return kColumns4;
  return kColumns5;
}

std::span<const PackageColumn> FileColumns(app::PackageFormat package_format) {
  // Only 5.X（Unicode） lists more columns in its file than its rows fill; every other format lists
  // its row columns.
  if (package_format == app::PackageFormat::k5XUnicode) return kColumns5XUnicode;
  return PackageColumns(package_format);
}

char FieldSeparator(app::PackageFormat package_format) {
  // Only 5.X（Unicode） uses a tab; the other formats separate fields with commas.
  return package_format == app::PackageFormat::k5XUnicode ? '\t' : ',';
}

const std::string& PackageHeader(app::PackageFormat package_format) {
  // All three headers are built once, on the first call, whichever format is asked for, and the
  // language makes that initialization thread-safe. 4.X has a single line of names. 5.X has the
  // version line with its 47 empty fields, then the names, then the labels. 5.X（Unicode） has the
  // bare version line, then names and labels joined by tabs.
  static const std::string kHeader4 = HeaderLine(kColumns4, &PackageColumn::name, ',');
  static const std::string kHeader5 = std::string(kVersionLine5) +
                                      HeaderLine(kColumns5, &PackageColumn::name, ',') +
                                      HeaderLine(kColumns5, &PackageColumn::label, ',');
  static const std::string kHeader5XUnicode =
      std::string(kVersionLine5XUnicode) +
      HeaderLine(kColumns5XUnicode, &PackageColumn::name, '\t') +
      HeaderLine(kColumns5XUnicode, &PackageColumn::label, '\t');
  // Any format other than 4.X and 5.X（Unicode） gets the 5.X header.
  if (package_format == app::PackageFormat::k4X) return kHeader4;
  if (package_format == app::PackageFormat::k5XUnicode) return kHeader5XUnicode;
  return kHeader5;
}

}  // namespace convert
