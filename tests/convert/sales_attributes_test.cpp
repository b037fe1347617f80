/*
 * Checks how ReadSalesAttributes fills an ItemRecord from a parsed item answer: the SKU
 * combinations, their property names, the property alias, the category properties and the
 * food-safety text, and how option boxes change them. CustomSaleNames is also tested alone,
 * turning property-name pieces into short alias pieces. Answers are written in UTF-8, while the
 * record holds GBK, so expected text goes through _gbk or Utf8ToGbk.
 */
#include "convert/sales_attributes.h"

#include "common/encoding.h"
#include "convert/item_record.h"
#include "convert_fixture.h"

using namespace common::literals;

namespace convert {
namespace {

using app::OptionCheckBox;
using common::Utf8ToGbk;

// Two SKUs as the item service writes them, inside their skus element.
constexpr std::string_view kTwoSkus =
    "<skus>"
    "<sku><outer_id>A1</outer_id><price>10.00</price><properties>100:11</properties>"
    "<properties_name>100:11:颜色分类:黑色</properties_name><quantity>5</quantity></sku>"
    "<sku><outer_id></outer_id><price>12.00</price><properties>100:12</properties>"
    "<properties_name>100:12:颜色分类:白色</properties_name><quantity>0</quantity></sku>"
    "</skus>";

class SalesAttributesTest : public ConvertTest {
 protected:
  // Reads only the sales attributes into an otherwise empty record, using the fixture's current
  // option boxes.
  ItemRecord Read(std::string_view item_elements) {
    ItemRecord record;
    ReadSalesAttributes(Answer(item_elements), Options(), record);
    return record;
  }
};

TEST_F(SalesAttributesTest, SkusInDocumentOrderEachWithItsSemicolon) {
  const ItemRecord record = Read(kTwoSkus);
  // Each SKU becomes price:quantity:outer_id:properties plus a semicolon, and one more semicolon
  // closes the list; an empty outer_id leaves two colons in a row.
  EXPECT_EQ(record.sku_props, "10.00:5:A1:100:11;12.00:0::100:12;;");
  EXPECT_EQ(record.sku_property_names, "100:11:颜色分类:黑色;100:12:颜色分类:白色;"_gbk);
  // With no property_alias element and no box ticked, prop_alias is a lone semicolon.
  EXPECT_EQ(record.prop_alias, ";");
}

TEST_F(SalesAttributesTest, SkuEntriesLoseTheBlanksTheyStartWith) {
  const ItemRecord record = Read(
      "<skus><sku><price> 10.00 </price><quantity>5</quantity><properties>1:2 </properties>"
      "<properties_name>\xE3\x80\x80 1:2:a:b </properties_name></sku>"
      "<sku><price>\xE3\x80\x80 9.00</price><quantity>1</quantity></sku></skus>");
  // Leading blanks, whether ASCII or the UTF-8 ideographic space, are trimmed, but trailing ones
  // stay. The second SKU has no properties, so it writes nothing after its third colon and adds
  // only a semicolon to the names.
  EXPECT_EQ(record.sku_props, "10.00 :5::1:2 ;9.00:1::;;");
  EXPECT_EQ(record.sku_property_names, "1:2:a:b ;;");
}

TEST_F(SalesAttributesTest, ItemWithoutSkus) {
  const ItemRecord record = Read("<title>T</title>");
  // With no skus element, sku_props still gets its closing semicolon, but the names stay empty.
  EXPECT_EQ(record.sku_props, ";");
  EXPECT_EQ(record.sku_property_names, "");
}

TEST_F(SalesAttributesTest, RemoveSalePropsEmptiesOnlyTheCombinations) {
  SetBox(OptionCheckBox::kRemoveSaleProps, true);
  const ItemRecord record =
      Read(std::string(kTwoSkus) + "<property_alias>100:11:黑</property_alias>");
  // kRemoveSaleProps clears sku_props alone; the alias still gets its semicolon, and the names are
  // still read.
  EXPECT_EQ(record.sku_props, "");
  EXPECT_EQ(record.prop_alias, "100:11:黑;"_gbk);
  EXPECT_EQ(record.sku_property_names, "100:11:颜色分类:黑色;100:12:颜色分类:白色;"_gbk);
}

TEST_F(SalesAttributesTest, CustomSalePropsFollowTheAliasLastSkuFirst) {
  SetBox(OptionCheckBox::kCollectCustomSaleProps, true);
  // The alias comes first, followed by CustomSaleNames of the SKU names, which takes the pieces
  // last to first and keeps the two ids and the value's own name.
  EXPECT_EQ(Read(kTwoSkus).prop_alias, ";100:12:白色;100:11:黑色;"_gbk);
  EXPECT_EQ(Read(std::string(kTwoSkus) + "<property_alias>100:11:乌</property_alias>").prop_alias,
            "100:11:乌;100:12:白色;100:11:黑色;"_gbk);
}

// Each piece becomes head:tail; where the head is the text before the second colon and the tail is
// the text after the last colon. Every piece gets a semicolon even without one, a single colon
// leaves an empty head, and no colon leaves neither.
TEST(CustomSaleNames, HeadTailAndOrder) {
  const std::string ascii_value(150, 'v');
  std::string wide_value;
  for (int k = 0; k < 60; ++k) wide_value += "长"_gbk;
  struct Case {
    const char* name;
    std::string names;
    std::string custom;
  };
  // For the cap cases, 150 ASCII bytes keep 99, while 60 two-byte characters keep 98 bytes, that
  // is 49 whole characters.
  const Case cases[] = {
      {"two properties of one SKU", "1:2:a:b;3:4:c:d;", "3:4:d;1:2:b;"},
      {"a duplicate stays", "1:2:a:b;1:2:a:b;", "1:2:b;1:2:b;"},
      {"empty piece between semicolons", "1:2:a:b;;3:4:c:d;", "3:4:d;;1:2:b;"},
      {"no final semicolon", "1:2:a:b", "1:2:b;"},
      {"nothing", "", ""},
      {"one colon: no head", "1:2;", ":2;"},
      {"no colon: neither", "abc;", ";"},
      {"colon in the value: tail from the last", "1:2:a:b:c;", "1:2:c;"},
      {"tail capped at 100 bytes", "1:2:a:" + ascii_value + ";",
       "1:2:" + std::string(99, 'v') + ";"},
      // 99 bytes would end in half a character.
      {"cap never halves a character", "1:2:a:" + wide_value + ";",
       "1:2:" + wide_value.substr(0, 98) + ";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CustomSaleNames(c.names), c.custom);
  }
}

TEST_F(SalesAttributesTest, CatePropsGetTheirSemicolon) {
  struct Case {
    const char* name;
    std::string_view props;
    std::string_view cate_props;
  };
  // The semicolon is added unless the text's last semicolon is its first byte, so ";1:2" and ";"
  // stay as they are while "1:2;" gains a second one.
  for (const Case& c :
       {Case{"pairs", "20000:3275069;1627207:28320", "20000:3275069;1627207:28320;"},
        Case{"empty", "", ";"}, Case{"ends with one already", "1:2;", "1:2;;"},
        Case{"last semicolon first", ";1:2", ";1:2"}, Case{"only a semicolon", ";", ";"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read("<props>" + std::string(c.props) + "</props>").cate_props, c.cate_props);
  }
}

TEST_F(SalesAttributesTest, FoodSafetyTextHasAllFourteenLabels) {
  // All fourteen labels appear in one fixed order, with empty values when absent, whatever order
  // the elements arrive in; an ASCII comma inside a value comes out as a full-width comma.
  EXPECT_EQ(Read("").foodparame,
            "contact:;design_code:;factory:;factory_site:;food_additive:;mix:;period:;"
            "plan_storage:;prd_license_no:;product_date_end:;product_date_start:;"
            "stock_date_end:;stock_date_start:;supplier:;");
  EXPECT_EQ(Read("<food_security><supplier>佳果</supplier><mix>碧根果,腰果</mix>"
                 "<contact>0571</contact><period>240</period></food_security>")
                .foodparame,
            Utf8ToGbk("contact:0571;design_code:;factory:;factory_site:;food_additive:;"
                      "mix:碧根果，腰果;period:240;plan_storage:;prd_license_no:;product_date_end:;"
                      "product_date_start:;stock_date_end:;stock_date_start:;supplier:佳果;"));
}

}  // namespace
}  // namespace convert
