// The market's item service on real sockets: every catalog item answers and loads
// as the conversion reads it, and every refusal is an error answer.
#include "market/item_service.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "common/gbk_text.h"
#include "item_service_fixture.h"
#include "market/fault_routes.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "net/fetch_page.h"
#include "net/gateway_address.h"
#include "parse/xml_document.h"

namespace net {
namespace {

using market::CatalogItem;

// Path prefix of every item field in a success answer; the lambdas in
// EveryItemAnswersAndLoadsAsGbk append to it, so "title" becomes "item_get_response/item/title".
constexpr const char* kItem = "item_get_response/item/";

// Plain substring test on the raw bytes, used by the trouble predicates below on catalog text that
// is still UTF-8.
bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Later tests run over the whole catalog, so this guards the catalog itself: at least 30 items, no
// repeated id, and every listed trouble carried by at least one item.
TEST(ItemCatalogTest, HoldsTheTroubleLaterStepsMustSurvive) {
  const auto& catalog = market::ItemCatalog();
  ASSERT_GE(catalog.size(), 30u);
  std::set<std::string> ids;
  for (const CatalogItem& item : catalog) {
    // insert reports false for an id already in the set, so a repeated num_iid fails here and
    // prints that id.
    EXPECT_TRUE(ids.insert(item.num_iid).second) << item.num_iid;
  }

  // Pairs a label printed on failure with a predicate that tells whether a given item carries the
  // trouble.
  struct Trouble {
    const char* name;
    std::function<bool(const CatalogItem&)> held_by;
  };
  const Trouble troubles[] = {
      {"a gb2312-declared answer",
       [](const CatalogItem& i) { return i.encoding == market::AnswerEncoding::kGb2312; }},
      {"an undeclared GBK answer",
       [](const CatalogItem& i) { return i.encoding == market::AnswerEncoding::kGbkUndeclared; }},
      {"a title with line breaks", [](const CatalogItem& i) { return Contains(i.title, "\n"); }},
      {"a title with &amp;, &apos; and &lt;",
       [](const CatalogItem& i) {
         // All three entities must sit in the same title; three titles each holding one would not
         // count.
         return Contains(i.title, "&amp;") && Contains(i.title, "&apos;") &&
                Contains(i.title, "&lt;");
       }},
      {"a character GBK lacks", [](const CatalogItem& i) { return Contains(i.title, "‹"); }},
      {"a CDATA description with a lone double quote",
       [](const CatalogItem& i) {
         // An odd count of double quotes leaves one unpaired, e.g. three quotes gives 3 % 2 == 1;
         // the text must also be flagged as CDATA.
         return i.desc_in_cdata && std::count(i.desc.begin(), i.desc.end(), '"') % 2 == 1;
       }},
      {"an entity strict parsers reject",
       [](const CatalogItem& i) { return Contains(i.desc, "&le;"); }},
      {"an upper-case IMG tag", [](const CatalogItem& i) { return Contains(i.desc, "&lt;IMG "); }},
      {"a background image",
       [](const CatalogItem& i) { return Contains(i.desc, "background=&quot;{MARKET}"); }},
      {"a hyperlink", [](const CatalogItem& i) { return Contains(i.desc, "href=&quot;"); }},
      {"a _.webp image address", [](const CatalogItem& i) { return Contains(i.desc, "_.webp"); }},
      {"an address holding amp;amp;",
       [](const CatalogItem& i) { return Contains(i.desc, "&amp;amp;b=2"); }},
      {"a description image off the taobao space",
       [](const CatalogItem& i) {
         // True as soon as any one description image path lacks "taobao".
         return std::any_of(i.desc_image_paths.begin(), i.desc_image_paths.end(),
                            [](const std::string& path) { return !Contains(path, "taobao"); });
       }},
      {"mobile description images",
       [](const CatalogItem& i) { return Contains(i.wireless_desc, "&lt;img&gt;{MARKET}"); }},
      {"a custom property with negative ids",
       [](const CatalogItem& i) {
         return std::any_of(i.skus.begin(), i.skus.end(), [](const market::CatalogSku& sku) {
           return Contains(sku.properties_name, "-1234:-5678:自定义属性1:属性值1");
         });
       }},
      {"a value name over 99 bytes",
       [](const CatalogItem& i) {
         return std::any_of(i.skus.begin(), i.skus.end(), [](const market::CatalogSku& sku) {
           // Measured in GBK bytes, the form the answer is checked in, not in UTF-8.
           const std::string name = common::Utf8ToGbk(sku.properties_name);
           // From the last colon to the end counts the colon plus the value name, e.g. "a:b" gives
           // 3 - 1 = 2, so more than 100 means a value name over 99 bytes.
           return name.size() - name.rfind(':') > 100;
         });
       }},
      {"a comma in food-safety data",
       [](const CatalogItem& i) {
         return std::any_of(i.food_security.begin(), i.food_security.end(),
                            [](const market::CatalogField& f) { return Contains(f.value, ","); });
       }},
      {"no SKUs", [](const CatalogItem& i) { return i.skus.empty(); }},
      {"an item out of stock", [](const CatalogItem& i) { return i.approve_status == "instock"; }},
  };
  // any_of stops at the first item that carries the trouble; a trouble no item carries fails with
  // its name.
  for (const Trouble& trouble : troubles) {
    EXPECT_TRUE(std::any_of(catalog.begin(), catalog.end(), trouble.held_by)) << trouble.name;
  }
}

// Gives the prefix an answer must start with for each encoding; an undeclared GBK answer opens
// straight with the root element. A value outside the three cases returns an empty prefix.
std::string Declaration(market::AnswerEncoding encoding) {
  switch (encoding) {
    case market::AnswerEncoding::kUtf8:
      return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><item_get_response>";
    case market::AnswerEncoding::kGb2312:
      return "<?xml version=\"1.0\" encoding=\"gb2312\" ?><item_get_response>";
    case market::AnswerEncoding::kGbkUndeclared:
      return "<item_get_response>";
  }
  return {};
}

// Fetches each catalog item through the client, checks the declaration its encoding calls for,
// then loads the answer and compares its fields with the catalog values converted to GBK.
TEST_F(ItemServiceTest, EveryItemAnswersAndLoadsAsGbk) {
  struct Pair {
    const char* key;
    const char* secret;
  };
  // Three key and secret pairs, each valid for its own route.
  const Pair routes[] = {{market::kGatewayKey, market::kGatewaySecret},
                         {market::kProxyAKey, market::kProxyASecret},
                         {market::kProxyBKey, market::kProxyBSecret}};
  // Expected description texts pass through market::AtMarket with this base, and expected image
  // addresses are this base followed by the catalog path.
  const std::string base = Url("");
  std::size_t n = 0;
  for (const CatalogItem& item : market::ItemCatalog()) {
    SCOPED_TRACE(item.num_iid);
    // Rotates the routes: items 0, 1 and 2 use the gateway, proxy A and proxy B, and item 3 starts
    // again at the gateway.
    const Pair& pair = routes[n++ % std::size(routes)];
    const std::string answer = ItemApiClient(item.num_iid, pair.key, pair.secret, Hosts());
    // On a mismatch only the first 60 characters are printed, enough to show the declaration.
    EXPECT_TRUE(answer.starts_with(Declaration(item.encoding))) << answer.substr(0, 60);

    parse::XmlDocument document;
    // An ASSERT returns from the whole test body, so a failed load leaves the remaining items
    // unchecked.
    ASSERT_TRUE(document.Load(answer));
    const auto text_at = [&](const std::string& path) { return document.TextAt(kItem + path); };
    const auto count_at = [&](const std::string& path) {
      return static_cast<std::size_t>(document.CountAt(kItem + path).count);
    };
    // Error answers carry a msg under their first element, as RefusalsAreErrorAnswers checks; a
    // success must have none.
    EXPECT_EQ(document.TextAt("@1/msg"), "");
    EXPECT_EQ(text_at("num_iid"), item.num_iid);
    // The loaded text is compared with the GBK form whatever encoding the answer declared.
    EXPECT_EQ(text_at("title"), common::Utf8ToGbk(item.title));
    EXPECT_EQ(text_at("desc"), common::Utf8ToGbk(market::AtMarket(item.desc, base)));
    EXPECT_EQ(text_at("wireless_desc"),
              common::Utf8ToGbk(market::AtMarket(item.wireless_desc, base)));
    EXPECT_EQ(text_at("location/city"), common::Utf8ToGbk(item.location_city));
    // Only the last food-safety value is compared with the supplier; an item without food-safety
    // data must give empty text.
    EXPECT_EQ(text_at("food_security/supplier"),
              item.food_security.empty() ? "" : common::Utf8ToGbk(item.food_security.back().value));
    // Asserted first because the "@N" path below indexes into this list.
    ASSERT_EQ(count_at("skus"), item.skus.size());
    if (!item.skus.empty()) {
      // The index is 1-based and points at the last SKU, e.g. three SKUs give "skus/@3".
      const std::string last = "skus/@" + std::to_string(item.skus.size());
      EXPECT_EQ(text_at(last + "/properties_name"),
                common::Utf8ToGbk(item.skus.back().properties_name));
      EXPECT_EQ(text_at(last + "/outer_id"), item.skus.back().outer_id);
    }
    ASSERT_EQ(count_at("item_imgs"), item.item_imgs.size());
    EXPECT_EQ(text_at("item_imgs/@1/url"), base + item.item_imgs.front().path);
    ASSERT_EQ(count_at("prop_imgs"), item.prop_imgs.size());
    if (!item.prop_imgs.empty()) {
      EXPECT_EQ(text_at("prop_imgs/@1/properties"), item.prop_imgs.front().properties);
    }
  }
}

// Each refusal must still load as XML, carry code, msg and sub_code under its first element, and
// hold no item title.
TEST_F(ItemServiceTest, RefusalsAreErrorAnswers) {
  struct Case {
    const char* name;
    const char* key;
    const char* secret;
    const char* item_id;
    const char* code;
    const char* msg;
    const char* sub_code;
  };
  const char* const known = "522374163451";
  const char* const not_found = "isv.item-get-service-error:ITEM_NOT_FOUND";
  // The first three cases pair a key with another route's secret; the rest differ by an
  // unregistered key, the id "1" that no item has, or a key that fails at the remote service.
  const Case cases[] = {
      {"tampered secret at the gateway", market::kGatewayKey, market::kProxyASecret, known, "25",
       "Invalid signature", "isv.invalid-signature"},
      {"tampered secret at proxy A", market::kProxyAKey, market::kGatewaySecret, known, "25",
       "Invalid signature", "isv.invalid-signature"},
      {"proxy B refuses proxy A's secret", market::kProxyBKey, market::kProxyASecret, known, "25",
       "Invalid signature", "isv.invalid-signature"},
      {"unknown key", "31415998", market::kGatewaySecret, known, "29", "Invalid app Key",
       "isv.appkey-not-exists"},
      {"unknown item at the gateway", market::kGatewayKey, market::kGatewaySecret, "1", "15",
       "Remote service error", not_found},
      {"unknown item at proxy B", market::kProxyBKey, market::kProxyBSecret, "1", "15",
       "Remote service error", not_found},
      {"a key that fails", market::kFailingKey, market::kFailingSecret, known, "15",
       "Remote service error", "isp.remote-service-unavailable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parse::XmlDocument document;
    ASSERT_TRUE(document.Load(ItemApiClient(c.item_id, c.key, c.secret, Hosts())));
    EXPECT_EQ(document.TextAt("@1/code"), c.code);
    EXPECT_EQ(document.TextAt("@1/msg"), c.msg);
    EXPECT_EQ(document.TextAt("@1/sub_code"), c.sub_code);
    // The error answer must hold no item data that a reader could take for a result.
    EXPECT_EQ(document.TextAt("item_get_response/item/title"), "");
  }
}

TEST_F(ItemServiceTest, AnAnswerCutShortIsNoAnswer) {
  // Looks up the item id whose route is set to the reset fault.
  const std::string_view item_id = market::ItemIdOf(market::ItemFault::kReset);
  const FetchResult answer =
      ItemApiResult(item_id, market::kGatewayKey, market::kGatewaySecret, Hosts());
  // Its first half could read as the item, without the rest of its description.
  EXPECT_EQ(answer.body, "");
  // The failure kind and text tell a cut answer apart from an empty but complete one.
  EXPECT_EQ(answer.failure.kind, FetchFailureKind::kTruncated);
  EXPECT_TRUE(answer.failure.text.starts_with("truncated: ")) << answer.failure.text;
}

TEST_F(ItemServiceTest, GatewayChecksTheSignatureOverTheDecodedQuery) {
  const CatalogItem& item = market::ItemCatalog().front();
  const CatalogItem& other = market::ItemCatalog().back();
  // Takes extra by value and appends num_iid last, then builds a fully signed md5 address for the
  // given method.
  const auto address = [&](const char* method, std::vector<ApiParameter> extra) {
    extra.push_back({"num_iid", item.num_iid});
    return BuildGatewayAddress(market::kGatewayKey, market::kGatewaySecret, "", "xml", "md5",
                               method, extra, Hosts().gateway_host);
  };
  const std::string signed_address = address("taobao.item.get", {});
  // Takes everything from the last "&sign=" to the end, so replacing it with "" drops the
  // signature parameter.
  const std::string sign = signed_address.substr(signed_address.rfind("&sign="));
  struct Case {
    const char* name;
    std::string address;
    const char* msg;  // empty: the item's answer
  };
  // The first three addresses must still pass: hex escapes in either case are decoded before
  // checking, a plus is signed as a plus, and an appended empty session is left out of the
  // signature. The last three must fail; the delete method is signed correctly yet refused as a
  // method.
  const Case cases[] = {
      {"percent-encoded bytes are decoded first",
       common::ReplaceAll(signed_address, "taobao.item.get", "taobao%2Eitem%2eget"), ""},
      {"a plus stays a plus", address("taobao.item.get", {{"note", "a+b"}}), ""},
      {"fields with an empty value are not signed", signed_address + "&session=", ""},
      {"a changed value breaks the signature",
       common::ReplaceAll(signed_address, item.num_iid, other.num_iid), "Invalid signature"},
      {"no signature", common::ReplaceAll(signed_address, sign, ""), "Invalid signature"},
      {"another method", address("taobao.item.delete", {}), "Invalid method"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parse::XmlDocument document;
    // FetchPage sends the hand-altered address byte for byte, which a client call would sign
    // afresh.
    ASSERT_TRUE(document.Load(FetchPage(c.address)));
    EXPECT_EQ(document.TextAt("@1/msg"), c.msg);
    // An empty msg means a success is expected, so the item's own id must come back; any refusal
    // must give no id.
    EXPECT_EQ(document.TextAt("item_get_response/item/num_iid"),
              *c.msg == '\0' ? item.num_iid : "");
  }
}

}  // namespace
}  // namespace net
