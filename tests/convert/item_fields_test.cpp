/*
 * Tests how ReadItemFields turns an item service answer into an ItemRecord. It copies most fields
 * as they stand and turns freight payer, approve status and warranty into codes. FreightCode's
 * choice between 4.X and 5.X is read from Options() at each call. ReadDescriptions and
 * ReadSellingPoint are tested separately, because they return cleaned text. kFullItem gives every
 * copied field a value, so a field read from the wrong path shows up as a mismatch.
 */
#include "convert/item_fields.h"

#include "common/encoding.h"
#include "convert_fixture.h"

using namespace common::literals;

namespace convert {
namespace {

using app::OptionRadioButton;

// Every copied field with a value of its own; the paths are those of the item
// service's answer.
constexpr std::string_view kFullItem =
    "<approve_status>instock</approve_status><cid>50000436</cid>"
    "<desc>&lt;p&gt;&quot;纯棉&quot;,舒适&lt;/p&gt;\n</desc><ems_fee>20.00</ems_fee>"
    "<express_fee>10.00</express_fee><features>mall_v:1</features>"
    "<freight_payer>seller</freight_payer><has_warranty>true</has_warranty>"
    "<input_pids>20000,1632501</input_pids><input_str>耐克;耐克系列;2K5</input_str>"
    "<item_size>bulk:0.008000</item_size><item_weight>0.8</item_weight>"
    "<list_time>2015-03-28 10:21:45</list_time>"
    "<location><city>杭州</city><state>浙江</state></location>"
    "<modified>2015-04-01 16:08:12</modified><num>35</num><outer_id>KD-2015</outer_id>"
    "<post_fee>8.00</post_fee><price>268.00</price><props>20000:3275069</props>"
    "<property_alias>1627207:28320:米白色</property_alias><seller_cids>,826341902,</seller_cids>"
    "<sell_point>&amp;ldquo;头层牛皮&amp;rdquo;</sell_point>"
    "<title>韩版 &amp;amp; 真皮包|新款?</title><valid_thru>14</valid_thru>"
    "<wireless_desc>&lt;txt&gt;百搭&lt;/txt&gt;\r\n</wireless_desc>";

// ReadItemFields leaves the description, wireless description, selling point, props and
// property_alias unset in the record.
TEST_F(ConvertTest, ReadItemFieldsCopiesEveryFieldFromItsPath) {
  // Format 5.X makes the seller payer code "1".
  CheckRadio(OptionRadioButton::kFormat5);
  const ItemRecord record = ReadItemFields(Answer(kFullItem), "522374163451", Options());

  ItemRecord expected;
  expected.num_id = "522374163451";
  // The title keeps its entity and its "|" and "?" as they arrived.
  expected.title = "韩版 &amp;amp; 真皮包|新款?"_gbk;  // cleaned later, by its step
  expected.cid = "50000436";
  expected.seller_cids = ",826341902,";
  expected.location_state = "浙江"_gbk;
  expected.location_city = "杭州"_gbk;
  expected.price = "268.00";
  expected.num = "35";
  expected.features = "mall_v:1";
  expected.item_size = "bulk:0.008000";
  expected.item_weight = "0.8";
  expected.valid_thru = "14";
  expected.freight_payer = "1";
  expected.ems_fee = "20.00";
  expected.express_fee = "10.00";
  expected.post_fee = "8.00";
  expected.list_time = "2015-03-28 10:21:45";
  expected.modified = "2015-04-01 16:08:12";
  // Only "" and "onsale" are mapped, so "instock" stays as it is.
  expected.approve_code = "instock";
  expected.has_warranty = "1";
  expected.input_pids = "20000,1632501";
  expected.input_values = "耐克;耐克系列;2K5"_gbk;
  expected.outer_id = "KD-2015";
  EXPECT_EQ(record, expected);
}

TEST_F(ConvertTest, LaterTextsAreReadCleaned) {
  const parse::XmlDocument document = Answer(kFullItem);
  ItemRecord record;
  ReadDescriptions(document, record);
  // The doubly escaped entities are decoded down to the curly quotes.
  EXPECT_EQ(ReadSellingPoint(document), "“头层牛皮”"_gbk);
  // Entities are decoded, quotes are doubled for the package, the ASCII comma becomes a full-width
  // comma, and the trailing newline is dropped.
  EXPECT_EQ(record.description, "<p>\"\"纯棉\"\"，舒适</p>"_gbk);
  // The trailing "\r\n" is dropped as well.
  EXPECT_EQ(record.wireless_desc, "<txt>百搭</txt>"_gbk);
}

// Every text field is empty, and each coded field takes the code of empty text: "0", "100" and
// "0".
TEST_F(ConvertTest, EmptyDocumentGivesTheCodesOfTheEmptyText) {
  const ItemRecord record = ReadItemFields(parse::XmlDocument(), "123", Options());
  ItemRecord expected;
  expected.num_id = "123";
  expected.freight_payer = "0";
  expected.approve_code = "100";
  expected.has_warranty = "0";
  EXPECT_EQ(record, expected);
}

TEST(FieldCodes, AreExactAndCaseSensitive) {
  struct Case {
    std::string_view payer;
    bool format4;
    std::string_view freight;
  };
  // Under 4.X "seller" gives "2" and "buyer" gives "1", and 5.X swaps them. Empty text gives "0".
  // Any other text, including a different case or a trailing blank, comes back unchanged.
  for (const Case& c :
       {Case{"seller", true, "2"}, Case{"seller", false, "1"}, Case{"buyer", true, "1"},
        Case{"buyer", false, "2"}, Case{"", true, "0"}, Case{"", false, "0"},
        Case{"Seller", true, "Seller"}, Case{"buyer ", false, "buyer "}}) {
    SCOPED_TRACE(std::string(c.payer) + (c.format4 ? " 4.X" : " 5.X"));
    EXPECT_EQ(FreightCode(c.payer, c.format4), c.freight);
  }
  // "" gives "100" and "onsale" gives "200", matched exactly. Any other status is returned as it
  // is.
  EXPECT_EQ(ApprovalCode(""), "100");
  EXPECT_EQ(ApprovalCode("onsale"), "200");
  EXPECT_EQ(ApprovalCode("instock"), "instock");
  EXPECT_EQ(ApprovalCode("OnSale"), "OnSale");
  // Only the exact text "true" gives "1". Everything else, including "True", gives "0".
  EXPECT_EQ(WarrantyCode("true"), "1");
  EXPECT_EQ(WarrantyCode("True"), "0");
  EXPECT_EQ(WarrantyCode(""), "0");
  EXPECT_EQ(WarrantyCode("false"), "0");
}

// An unsaved change of the format buttons applies to the next item read.
TEST_F(ConvertTest, FreightCodeFollowsTheFormatButtonAsItIsNow) {
  // CheckRadio takes effect at once, because Options() is read again for each item.
  const parse::XmlDocument document = Answer("<freight_payer>seller</freight_payer>");
  CheckRadio(OptionRadioButton::kFormat4);
  EXPECT_EQ(ReadItemFields(document, "1", Options()).freight_payer, "2");
  CheckRadio(OptionRadioButton::kFormat5);
  EXPECT_EQ(ReadItemFields(document, "1", Options()).freight_payer, "1");
}

}  // namespace
}  // namespace convert
