/*
 * Builds the sample catalog's items. BaseItem gives an item with fixed shared field values. The
 * appenders add main, property and description images and SKUs, whose paths and ids derive from
 * the item's num_iid and from how many entries the item already has. Calls on one item therefore
 * depend on their order.
 */
#include "market/catalog_builder.h"

#include <utility>

namespace market {

std::string EncodeHtml(std::string_view html) {
  std::string encoded;
  // A quarter is reserved extra because each escaped byte grows to four to six bytes.
  encoded.reserve(html.size() + html.size() / 4);
  for (const char byte : html) {
    switch (byte) {
      case '&':
        encoded += "&amp;";
        break;
      case '<':
        encoded += "&lt;";
        break;
      case '>':
        encoded += "&gt;";
        break;
      case '"':
        encoded += "&quot;";
        break;
      default:
        encoded += byte;
    }
  }
  return encoded;
}

CatalogItem BaseItem(std::string num_iid, std::string title, std::string cid, std::string price) {
  // The trailer takes the last eight characters of num_iid, so num_iid needs at least eight; a
  // shorter one makes substr throw out_of_range.
  CatalogItem item;
  // The gateway's answers end with the name of the machine that served them.
  item.trailer = "<!--top0110" + num_iid.substr(num_iid.size() - 8) + ".center.na61-->";
  item.num_iid = std::move(num_iid);
  item.title = std::move(title);
  item.cid = std::move(cid);
  item.price = std::move(price);
  item.num = "100";
  item.seller_cids = ",826341902,";
  item.approve_status = "onsale";
  item.list_time = "2015-03-28 10:21:45";
  item.delist_time = "2015-04-04 10:21:45";
  item.modified = "2015-04-01 16:08:12";
  item.valid_thru = "7";
  item.freight_payer = "seller";
  item.post_fee = "0.00";
  item.express_fee = "0.00";
  item.ems_fee = "0.00";
  item.postage_id = "0";
  item.has_discount = "false";
  item.has_invoice = "false";
  item.has_showcase = "false";
  item.has_warranty = "true";
  item.location_state = "浙江";
  item.location_city = "杭州";
  return item;
}

std::string DescImage(CatalogItem& item, std::string_view path, std::string_view ending) {
  item.desc_image_paths.emplace_back(path);
  // desc_image_paths records the bare path, while the returned address has kMarketMark in front
  // and ending after it.
  return std::string(kMarketMark) + std::string(path) + std::string(ending);
}

void AddMainImages(CatalogItem& item, int count, std::string_view extension) {
  // k counts from 1. For example, count 2 with num_iid "123" appends
  // /img/bao/uploaded/i1/123_m1.jpg and /img/bao/uploaded/i2/123_m2.jpg, each with an empty second
  // field.
  for (int k = 1; k <= count; ++k) {
    item.item_imgs.push_back({"/img/bao/uploaded/i" + std::to_string(k) + "/" + item.num_iid +
                                  "_m" + std::to_string(k) + "." + std::string(extension),
                              ""});
  }
}

void AddPropImage(CatalogItem& item, std::string properties) {
  // Numbered one past the current count, so the first property image is i1/<num_iid>_p1.jpg and
  // the second is i2/<num_iid>_p2.jpg.
  const std::string k = std::to_string(item.prop_imgs.size() + 1);
  item.prop_imgs.push_back(
      {"/img/bao/uploaded/i" + k + "/" + item.num_iid + "_p" + k + ".jpg", std::move(properties)});
}

void AddSku(CatalogItem& item, const std::vector<SkuPart>& parts, std::string price,
            std::string quantity, std::string outer_id) {
  CatalogSku sku;
  for (const SkuPart& part : parts) {
    // Parts are joined with ';'. For example, parts {1, 2, A, B} and {3, 4, C, D} give properties
    // "1:2;3:4" and properties_name "1:2:A:B;3:4:C:D".
    const std::string separator = sku.properties.empty() ? "" : ";";
    sku.properties += separator + part.pid + ":" + part.vid;
    sku.properties_name +=
        separator + part.pid + ":" + part.vid + ":" + part.name + ":" + part.value;
  }
  // The id ends with the SKU's index plus 10, so the first SKU ends in 10 and each SKU of an item
  // gets a distinct id. num_iid needs at least seven characters here.
  sku.sku_id =
      "31" + item.num_iid.substr(item.num_iid.size() - 7) + std::to_string(item.skus.size() + 10);
  sku.price = std::move(price);
  sku.quantity = std::move(quantity);
  sku.outer_id = std::move(outer_id);
  item.skus.push_back(std::move(sku));
}

}  // namespace market
