/*
 * Checks how BuildPackageRow lays out an ItemRecord as one package row in either layout, and how
 * ReadPackageRow splits rows back into field spans. Text columns are wrapped in |*| placeholders,
 * while bare columns go out as they are unless their text would break the row. Records are built
 * either from a parsed answer, through the same reader steps the conversion uses, or by writing
 * each field's own name into it. The tests then check the exact row, and that reading it back
 * consumes the whole row and yields 46 or 49 fields.
 */
#include "convert/package_row.h"

#include <vector>

#include "common/encoding.h"
#include "convert/item_fields.h"
#include "convert/package_row_fields.h"
#include "convert/sales_attributes.h"
#include "convert_fixture.h"

using namespace common::literals;

namespace convert {
namespace {

constexpr std::string_view kMallHost = "detail.tmall.com";

class PackageRowTest : public ConvertTest {
 protected:
  // An answer holding only a title, read as the conversion reads it.
  ItemRecord TitleOnlyItem() {
    const parse::XmlDocument document = Answer("<title>T</title>");
    // "123" becomes the record's num_id, which appears as the item number in both layouts and
    // inside the 4.X link.
    ItemRecord record = ReadItemFields(document, "123", Options());
    // Running the readers in this order leaves the record filled as a real conversion leaves it.
    // For example, sku_props gets its lone semicolon and foodparame gets its fourteen empty
    // labels.
    ReadSalesAttributes(document, Options(), record);
    record.subtitle = ReadSellingPoint(document);
    ReadDescriptions(document, record);
    return record;
  }
};

TEST_F(PackageRowTest, TitleOnlyItemInBothLayouts) {
  const ItemRecord record = TitleOnlyItem();
  // Columns the record does not fill still get fixed values such as 100, 1 or 0, and empty text
  // columns still get their pair of placeholders, so the row keeps its full column count.
  EXPECT_EQ(
      BuildPackageRow(record, app::PackageFormat::k5X, kMallHost),
      "|*|T|*|,,|*||*|,1,|*||*|,|*||*|,1,,0,,,0,,,,0,0,1,0,|*||*|,|*||*|,|*|;|*|,0,0,|*||*|,100,,0,"
      "|*||*|,|*||*|,|*|;|*|,|*||*|,|*||*|,|*||*|,|*|;|*|,0,123,0,2,,1,0,0,contact:;design_code:;"
      "factory:;factory_site:;food_additive:;mix:;period:;plan_storage:;prd_license_no:;"
      "product_date_end:;product_date_start:;stock_date_end:;stock_date_start:;supplier:;,|*||*|,,,"
      "|*||*|,|*||*|\r\n");
  // The 4.X row quotes the seventh column, writes 0 where 5.X writes 1 in the fourth, and ends
  // with num_id quoted, num_id bare, and the link with a trailing & after the id.
  EXPECT_EQ(BuildPackageRow(record, app::PackageFormat::k4X, kMallHost),
            "|*|T|*|,,|*||*|,0,|*||*|,|*||*|,|*|1|*|,,0,,,0,,,,,,0,0,1,0,1,|*||*|,,|*||*|,,|*|;|*|,"
            ",,0,0,|*||*|,100,,0,|*||*|,|*||*|,|*|;|*|,|*||*|,|*||*|,|*||*|,|*|;;|*|,0,|*|123|*|,"
            "123,|*|http://detail.tmall.com/item.htm?id=123&|*|\r\n");
}

// Every field named after itself shows where each column takes its text from.
ItemRecord NamedFields() {
  ItemRecord record;
  // Pointers to members let one loop write each field's own name into it; a field left out of this
  // list stays empty.
  for (auto [field, name] : std::vector<std::pair<std::string ItemRecord::*, const char*>>{
           {&ItemRecord::num_id, "num_id"},
           {&ItemRecord::title, "title"},
           {&ItemRecord::cid, "cid"},
           {&ItemRecord::seller_cids, "seller_cids"},
           {&ItemRecord::location_state, "location_state"},
           {&ItemRecord::location_city, "location_city"},
           {&ItemRecord::price, "price"},
           {&ItemRecord::num, "num"},
           {&ItemRecord::features, "features"},
           {&ItemRecord::item_size, "item_size"},
           {&ItemRecord::item_weight, "item_weight"},
           {&ItemRecord::foodparame, "foodparame"},
           {&ItemRecord::valid_thru, "valid_thru"},
           {&ItemRecord::freight_payer, "freight_payer"},
           {&ItemRecord::ems_fee, "ems_fee"},
           {&ItemRecord::express_fee, "express_fee"},
           {&ItemRecord::post_fee, "post_fee"},
           {&ItemRecord::list_time, "list_time"},
           {&ItemRecord::cate_props, "cate_props"},
           {&ItemRecord::modified, "modified"},
           {&ItemRecord::approve_code, "approve_code"},
           {&ItemRecord::has_warranty, "has_warranty"},
           {&ItemRecord::sku_props, "sku_props"},
           {&ItemRecord::sku_property_names, "sku_property_names"},
           {&ItemRecord::input_pids, "input_pids"},
           {&ItemRecord::input_values, "input_values"},
           {&ItemRecord::outer_id, "outer_id"},
           {&ItemRecord::prop_alias, "prop_alias"},
           {&ItemRecord::subtitle, "subtitle"},
           {&ItemRecord::description, "description"},
           {&ItemRecord::wireless_desc, "wireless_desc"},
           {&ItemRecord::picture, "picture"}}) {
    record.*field = name;
  }
  return record;
}

TEST(PackageRow, ColumnsTakeTheirFields) {
  const ItemRecord record = NamedFields();
  // Columns that show a field's name are filled from that field; every other column is a constant
  // the builder fixes for the layout.
  EXPECT_EQ(BuildPackageRow(record, app::PackageFormat::k5X, "mall.test"),
            "|*|title|*|,cid,|*|seller_cids|*|,1,|*|location_state|*|,|*|location_city|*|,1,price,"
            "0,num,valid_thru,freight_payer,post_fee,ems_fee,express_fee,0,has_warranty,1,0,"
            "|*|list_time|*|,|*|description|*|,|*|cate_props|*|,0,0,|*|modified|*|,approve_code,,0,"
            "|*|picture|*|,|*||*|,|*|sku_props|*|,|*|input_pids|*|,|*|input_values|*|,"
            "|*|outer_id|*|,|*|prop_alias|*|,0,num_id,0,2,,1,0,0,foodparame,|*|features|*|,"
            "item_size,item_weight,|*|wireless_desc|*|,|*|subtitle|*|\r\n");
  // The 4.X row has no columns for subtitle, wireless_desc, features, foodparame, item_size or
  // item_weight, and neither layout writes sku_property_names. In 4.X, prop_alias gets a semicolon
  // appended, and num_id fills two columns and the link.
  EXPECT_EQ(BuildPackageRow(record, app::PackageFormat::k4X, "mall.test"),
            "|*|title|*|,cid,|*|seller_cids|*|,0,|*|location_state|*|,|*|location_city|*|,|*|1|*|,"
            "price,0,num,valid_thru,freight_payer,post_fee,ems_fee,express_fee,,,0,has_warranty,1,"
            "0,1,|*|list_time|*|,,|*|description|*|,,|*|cate_props|*|,,,0,0,|*|modified|*|,"
            "approve_code,,0,|*|picture|*|,|*||*|,|*|sku_props|*|,|*|input_pids|*|,"
            "|*|input_values|*|,|*|outer_id|*|,|*|prop_alias;|*|,0,|*|num_id|*|,num_id,"
            "|*|http://mall.test/item.htm?id=num_id&|*|\r\n");
  // A mall host named with https keeps it in the item address.
  EXPECT_TRUE(BuildPackageRow(record, app::PackageFormat::k4X, "https://mall.test")
                  .ends_with("|*|https://mall.test/item.htm?id=num_id&|*|\r\n"));
}

// Texts that would shift or split a row keep it whole; each row here has all
// its columns and nothing after it.
TEST_F(PackageRowTest, FieldsThatWouldBreakTheRowAreMended) {
  // Each case sets one field of a title-only item and gives the bytes it must become, so the
  // expected text also pins the neighbouring separators.
  struct Case {
    const char* name;
    std::string ItemRecord::*field;
    std::string text;
    std::string written;  // with its separators
  };
  // In quoted fields, a lone quote is doubled, and an inner |*| is doubled so it cannot close the
  // field; in a description, only quotes without a partner gain one. A bare field holding a comma,
  // quote, CR or line break is switched to quoted. A lead byte left at the end becomes ?, and a
  // trailing |* in a quoted field is written with a full-width bar.
  const Case cases[] = {
      {"quote in a quoted field", &ItemRecord::title, "a\"b", "|*|a\"\"b|*|,"},
      {"placeholder in a quoted field", &ItemRecord::title, "a|*|b", "|*|a|*||*|b|*|,"},
      {"description quotes are doubled already", &ItemRecord::description, "<a href=\"\"x\"\">",
       ",|*|<a href=\"\"x\"\">|*|,"},
      {"placeholder in a description", &ItemRecord::description, "a|*|b", ",|*|a|*||*|b|*|,"},
      {"lone quote in a description", &ItemRecord::description, "a\"b\"\"\"c\"",
       ",|*|a\"\"b\"\"\"\"c\"\"|*|,"},
      // A lead byte takes the quote after it along; the lone quote after that gets its pair.
      {"quote after a lead byte in a description", &ItemRecord::description, "a\x81\"\"b",
       ",|*|a\x81\"\"\"b|*|,"},
      {"comma in a bare field", &ItemRecord::price, "1,000.00", ",|*|1,000.00|*|,"},
      {"quote in a bare field", &ItemRecord::price, "9\"", ",|*|9\"\"|*|,"},
      {"line break in a bare field", &ItemRecord::cid, "1\r\n2", "|*|T|*|,|*|1\r\n2|*|,"},
      {"lone CR in a bare field", &ItemRecord::num, "1\r2", ",|*|1\r2|*|,"},
      {"placeholder in a bare field", &ItemRecord::cid, "|*|", ",|*||*||*||*|,"},
      {"half a character ends a quoted field", &ItemRecord::title, "ab\xB0", "|*|ab?|*|,"},
      {"half a character ends a bare field", &ItemRecord::price, "1\xB0", ",1?,"},
      {"a whole character stays", &ItemRecord::title, "长"_gbk, "|*|" + "长"_gbk + "|*|,"},
      // "|*|*|" would give the placeholder two bytes early: the field would end in "*|".
      {"bar and star end a quoted field", &ItemRecord::title, "a|*", "|*|a" + "｜*"_gbk + "|*|,"},
      {"bar and star end a bare field that is quoted", &ItemRecord::price, "1,|*",
       ",|*|1," + "｜*"_gbk + "|*|,"},
      {"bar and star end a bare field", &ItemRecord::price, "1|*", ",1|*,"},
      {"bar as a second byte before the star stays", &ItemRecord::title, "\x81|*", "|*|\x81|*|*|,"},
      {"line break in a quoted field stays", &ItemRecord::title, "a\r\nb", "|*|a\r\nb|*|,"},
  };
  for (const Case& c : cases) {
    for (const auto format : {app::PackageFormat::k4X, app::PackageFormat::k5X}) {
      SCOPED_TRACE(std::string(c.name) + (format == app::PackageFormat::k4X ? " 4.X" : " 5.X"));
      // A fresh record for every run keeps one case's field out of the next.
      ItemRecord record = TitleOnlyItem();
      record.*c.field = c.text;
      const std::string row = BuildPackageRow(record, format, kMallHost);
      // find is used rather than a full comparison, so only the mended field and its separators
      // are pinned.
      EXPECT_NE(row.find(c.written), std::string::npos) << row;
      std::vector<FieldSpan> fields;
      // Reading back must stop exactly at the row's end and count every column (46 for 4.X, 49 for
      // 5.X), so no mended text added or swallowed a separator or line end.
      EXPECT_EQ(ReadPackageRow(row, 0, fields), row.size());
      EXPECT_EQ(fields.size(), format == app::PackageFormat::k4X ? 46u : 49u);
    }
  }
}

// ReadPackageRow refills the span vector with one row's fields and returns the offset where the
// next row starts. Inside |*| ... |*|, neither a comma nor CRLF ends the field, and a doubled |*|
// stays inside it.
TEST(PackageRowFields, FindsEachFieldAndTheNextRow) {
  // The first row holds a quoted field with a comma and CRLF inside, a bare c, a quoted field with
  // a doubled placeholder, and an empty last field; the third row never closes its quote.
  const std::string rows =
      "|*|a,\r\nb|*|,c,|*|x|*||*|y|*|,\r\n"
      "d,|*||*|\r\n"
      "|*|open";
  std::vector<FieldSpan> fields;
  const auto texts = [&] {
    std::vector<std::string> found;
    for (const FieldSpan& field : fields)
      found.push_back(rows.substr(field.begin, field.end - field.begin));
    return found;
  };
  std::size_t next = ReadPackageRow(rows, 0, fields);
  // Spans keep the placeholders, so each field's text is exactly as written in the row.
  EXPECT_EQ(texts(), (std::vector<std::string>{"|*|a,\r\nb|*|", "c", "|*|x|*||*|y|*|", ""}));
  next = ReadPackageRow(rows, next, fields);
  // Only two spans remain, so each call replaces the previous row's spans rather than adding to
  // them.
  EXPECT_EQ(texts(), (std::vector<std::string>{"d", "|*||*|"}));
  EXPECT_EQ(rows.substr(next), "|*|open");
  // An unclosed quoted field runs to the end of the text, and the returned offset is then
  // rows.size().
  EXPECT_EQ(ReadPackageRow(rows, next, fields), rows.size());
  EXPECT_EQ(texts(), (std::vector<std::string>{"|*|open"}));
}

}  // namespace
}  // namespace convert
