/*
 * Builds the item service's XML answer for a catalog item. ItemElement writes the item's fields in
 * name order. MarkedAnswer wraps them in the declaration chosen by the encoding, the root element
 * and the trailer, and every image url in it still holds kMarketMark. ItemAnswer and
 * MixedAddressItemAnswer then replace the marks with the serving market's address, either in one
 * form or in rotating forms. OnTheWire converts the result to GBK unless the item is UTF-8.
 * ErrorAnswer builds a UTF-8 error answer that does not depend on any item.
 */
#include "market/item_answer.h"

#include "common/encoding.h"

namespace market {
namespace {

constexpr std::string_view kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";
constexpr std::string_view kGb2312Declaration = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>";

// Written also when empty, as the service writes a SKU's fields.
void FullElement(std::string& xml, std::string_view name, std::string_view text) {
  // Name and text are appended as they stand, with no escaping, so a text must already hold its
  // entities, and a CDATA wrapper arrives as part of the text.
  xml.append("<").append(name).append(">").append(text).append("</").append(name).append(">");
}

// Leaves the element out when the text is empty, which is how a CatalogItem's empty fields vanish
// from the answer.
void Element(std::string& xml, std::string_view name, std::string_view text) {
  if (!text.empty()) {
    FullElement(xml, name, text);
  }
}

// Writes nothing at all for an empty list. Ids count from 1 and positions from 0, so the third
// image gets id 3 and position 2. Only sales-attribute images write properties.
void Images(std::string& xml, std::string_view list, std::string_view entry,
            const std::vector<CatalogImage>& images, bool with_properties) {
  if (images.empty()) {
    return;
  }
  xml.append("<").append(list).append(">");
  for (std::size_t k = 0; k < images.size(); ++k) {
    xml.append("<").append(entry).append(">");
    FullElement(xml, "id", std::to_string(k + 1));
    FullElement(xml, "position", std::to_string(k));
    if (with_properties) {
      FullElement(xml, "properties", images[k].properties);
    }
    // The mark stays in the url; the later replacement puts the market's address in its place, so
    // a path p ends up as that address followed by p.
    FullElement(xml, "url", std::string(kMarketMark) + images[k].path);
    xml.append("</").append(entry).append(">");
  }
  xml.append("</").append(list).append(">");
}

// Each SKU writes all six fields, empty ones included, in a fixed alphabetical order; an item
// without SKUs writes no skus element.
void Skus(std::string& xml, const std::vector<CatalogSku>& skus) {
  if (skus.empty()) {
    return;
  }
  xml += "<skus>";
  for (const CatalogSku& sku : skus) {
    xml += "<sku>";
    FullElement(xml, "outer_id", sku.outer_id);
    FullElement(xml, "price", sku.price);
    FullElement(xml, "properties", sku.properties);
    FullElement(xml, "properties_name", sku.properties_name);
    FullElement(xml, "quantity", sku.quantity);
    FullElement(xml, "sku_id", sku.sku_id);
    xml += "</sku>";
  }
  xml += "</skus>";
}

// Element names come from the data, so the fields keep the item's order, and an empty value still
// writes its element.
void FoodSecurity(std::string& xml, const std::vector<CatalogField>& fields) {
  if (fields.empty()) {
    return;
  }
  xml += "<food_security>";
  for (const CatalogField& field : fields) {
    FullElement(xml, field.name, field.value);
  }
  xml += "</food_security>";
}

std::string ItemElement(const CatalogItem& item) {
  std::string xml = "<item>";
  Element(xml, "approve_status", item.approve_status);
  Element(xml, "cid", item.cid);
  Element(xml, "delist_time", item.delist_time);
  // A CDATA description is written even when empty, as an empty CDATA section; a plain empty
  // description is left out.
  if (item.desc_in_cdata) {
    FullElement(xml, "desc", "<![CDATA[" + item.desc + "]]>");
  } else {
    Element(xml, "desc", item.desc);
  }
  Element(xml, "ems_fee", item.ems_fee);
  Element(xml, "express_fee", item.express_fee);
  Element(xml, "features", item.features);
  FoodSecurity(xml, item.food_security);
  Element(xml, "freight_payer", item.freight_payer);
  Element(xml, "has_discount", item.has_discount);
  Element(xml, "has_invoice", item.has_invoice);
  Element(xml, "has_showcase", item.has_showcase);
  Element(xml, "has_warranty", item.has_warranty);
  Element(xml, "input_pids", item.input_pids);
  Element(xml, "input_str", item.input_str);
  Images(xml, "item_imgs", "item_img", item.item_imgs, false);
  Element(xml, "item_size", item.item_size);
  Element(xml, "item_weight", item.item_weight);
  Element(xml, "list_time", item.list_time);
  // The location element appears when either part is set, and then holds only the parts that are
  // set.
  if (!item.location_city.empty() || !item.location_state.empty()) {
    xml += "<location>";
    Element(xml, "city", item.location_city);
    Element(xml, "state", item.location_state);
    xml += "</location>";
  }
  Element(xml, "modified", item.modified);
  Element(xml, "num", item.num);
  Element(xml, "num_iid", item.num_iid);
  Element(xml, "outer_id", item.outer_id);
  Element(xml, "post_fee", item.post_fee);
  Element(xml, "postage_id", item.postage_id);
  Element(xml, "price", item.price);
  Images(xml, "prop_imgs", "prop_img", item.prop_imgs, true);
  Element(xml, "property_alias", item.property_alias);
  Element(xml, "props", item.props);
  Element(xml, "sell_point", item.sell_point);
  Element(xml, "seller_cids", item.seller_cids);
  Skus(xml, item.skus);
  Element(xml, "title", item.title);
  Element(xml, "valid_thru", item.valid_thru);
  Element(xml, "wireless_desc", item.wireless_desc);
  return xml + "</item>";
}

// The answer in UTF-8 with kMarketMark where the market's address goes.
std::string MarkedAnswer(const CatalogItem& item) {
  std::string xml;
  // kGbkUndeclared matches neither branch, so its answer starts with no declaration.
  if (item.encoding == AnswerEncoding::kUtf8) {
    xml = kUtf8Declaration;
  } else if (item.encoding == AnswerEncoding::kGb2312) {
    xml = kGb2312Declaration;
  }
  // The trailer follows the closing root tag; it adds nothing when empty.
  return xml + "<item_get_response>" + ItemElement(item) + "</item_get_response>" + item.trailer;
}

std::string OnTheWire(const CatalogItem& item, const std::string& xml) {
  // The conversion runs after the marks are replaced, so the addresses are converted with the
  // rest; kGb2312 and kGbkUndeclared both become GBK bytes.
  return item.encoding == AnswerEncoding::kUtf8 ? xml : common::Utf8ToGbk(xml);
}

}  // namespace

std::string ItemAnswer(const CatalogItem& item, std::string_view market_base) {
  return OnTheWire(item, AtMarket(MarkedAnswer(item), market_base));
}

std::string MixedAddressItemAnswer(const CatalogItem& item, std::string_view market_host) {
  return OnTheWire(item, AtMarketInMixedForms(MarkedAnswer(item), market_host));
}

std::string ItemAnswerContentType(AnswerEncoding encoding) {
  // Both GBK encodings share one charset here.
  return encoding == AnswerEncoding::kUtf8 ? "text/xml;charset=UTF-8" : "text/xml;charset=GBK";
}

std::string ErrorAnswer(const ServiceError& error, std::string_view request_id) {
  // Error answers are always UTF-8 with a declaration, whatever encoding the item would use.
  std::string xml(kUtf8Declaration);
  xml += "<error_response>";
  FullElement(xml, "code", std::to_string(error.code));
  FullElement(xml, "msg", error.msg);
  // sub_code and sub_msg are left out when empty, while code, msg and request_id are always
  // written.
  Element(xml, "sub_code", error.sub_code);
  Element(xml, "sub_msg", error.sub_msg);
  FullElement(xml, "request_id", request_id);
  return xml + "</error_response><!--top011023105124.center.na61-->";
}

}  // namespace market
