#include "convert/sales_attributes.h"

#include <array>
#include <cstddef>
#include <vector>

#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/item_record.h"
#include "convert/live_options.h"
#include "parse/xml_document.h"

using namespace common::literals;

namespace convert {
namespace {

constexpr std::string_view kItem = "item_get_response/item/";
// The value name of a custom sales attribute, colon included.
constexpr std::size_t kTailLimit = 100;

constexpr std::array<std::string_view, 14> kFoodSafetyLabels = {"contact",
                                                                "design_code",
                                                                "factory",
                                                                "factory_site",
                                                                "food_additive",
                                                                "mix",
                                                                "period",
                                                                "plan_storage",
                                                                "prd_license_no",
                                                                "product_date_end",
                                                                "product_date_start",
                                                                "stock_date_end",
                                                                "stock_date_start",
                                                                "supplier"};

std::string TextOf(const parse::XmlDocument& document, std::string_view name) {
  std::string path(kItem);
  path += name;
  return document.TextAt(path);
}

// Written bare in the 5.X row: its commas become full-width ones.
std::string FoodSafetyText(const parse::XmlDocument& document) {
  std::string text;
  for (const std::string_view label : kFoodSafetyLabels) {
    if (!text.empty()) text += ';';
    text.append(label).append(":");
    text += TextOf(document, std::string("food_security/").append(label));
  }
  text += ';';
  static const std::string kFullWidthComma = "，"_gbk;
  return common::ReplaceAll(text, ",", kFullWidthComma);
}

// The one text left as it is: a props text whose last ";" is its first byte.
std::string CatePropsOf(std::string_view props) {
  if (common::FindLastText(props, ";") == 0) return std::string(props);
  return std::string(props) + ";";
}

struct SkuTexts {
  std::string props;
  std::string property_names;
};

// Each SKU's entry loses the blanks it starts with, as the whole text did when
// the entries were put in front of each other from the last SKU on; both
// texts end with ";", so there are never blanks at their end.
SkuTexts ReadSkus(const parse::XmlDocument& document) {
  SkuTexts skus;
  const int count = document.CountAt(std::string(kItem) + "skus").count;
  for (int k = 1; k <= count; ++k) {
    const std::string sku = std::string("skus/@") + std::to_string(k);
    const std::string entry =
        TextOf(document, sku + "/price") + ":" + TextOf(document, sku + "/quantity") + ":" +
        TextOf(document, sku + "/outer_id") + ":" + TextOf(document, sku + "/properties") + ";";
    skus.props += common::Trim(entry);
    skus.property_names += common::Trim(TextOf(document, sku + "/properties_name") + ";");
  }
  skus.props += ';';
  return skus;
}

// The piece from its last ":" on, at most kTailLimit bytes and never half a
// double-byte character (half of one would garble the character after it).
std::string_view TailOf(std::string_view piece) {
  const std::size_t colon = common::FindLastText(piece, ":");
  if (colon == common::kNotFound) return {};
  return common::PrefixWithin(piece.substr(colon), kTailLimit);
}

// The piece before its second ":"; empty with fewer than two.
std::string_view HeadOf(std::string_view piece) {
  const std::size_t first = common::FindText(piece, ":");
  if (first == common::kNotFound) return {};
  const std::size_t second = common::FindText(piece, ":", first + 1);
  if (second == common::kNotFound) return {};
  return piece.substr(0, second);
}

}  // namespace

std::string CustomSaleNames(std::string_view sku_property_names) {
  std::vector<std::string> pieces = common::SplitText(sku_property_names, ";");
  if (pieces.back().empty()) pieces.pop_back();
  std::string custom;
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    custom.append(HeadOf(*piece)).append(TailOf(*piece)).append(";");
  }
  return custom;
}

void ReadSalesAttributes(const parse::XmlDocument& document, const RowOptions& options,
                         ItemRecord& record) {
  record.foodparame = FoodSafetyText(document);
  record.cate_props = CatePropsOf(TextOf(document, "props"));
  SkuTexts skus = ReadSkus(document);
  record.sku_props = std::move(skus.props);
  record.sku_property_names = std::move(skus.property_names);

  const SaleOptions& sale_options = options.sale;
  if (sale_options.remove_sale_props) record.sku_props.clear();
  record.prop_alias = TextOf(document, "property_alias") + ";";
  if (sale_options.collect_custom_sale_props) {
    record.prop_alias += CustomSaleNames(record.sku_property_names);
  }
}

}  // namespace convert
