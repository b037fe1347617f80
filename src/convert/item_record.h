#pragma once

#include <string>

namespace convert {

// Everything one package row says about one item. Every field is GBK text.
struct ItemRecord {
  std::string num_id;  // the item ID, from the list row
  std::string title;
  std::string cid;
  std::string seller_cids;
  std::string location_state;
  std::string location_city;
  std::string price;
  std::string num;
  std::string features;
  std::string item_size;
  std::string item_weight;
  std::string foodparame;  // the labelled food-safety values
  std::string valid_thru;
  std::string freight_payer;  // the freight code
  std::string ems_fee;
  std::string express_fee;
  std::string post_fee;
  std::string list_time;
  std::string cate_props;  // "pid:vid;..." followed by ";"
  std::string modified;
  std::string approve_code;
  std::string has_warranty;        // "1" or "0"
  std::string sku_props;           // "price:quantity:outer_id:properties;" per SKU, then ";"
  std::string sku_property_names;  // working field: the SKUs' properties_name texts
  std::string input_pids;
  std::string input_values;
  std::string outer_id;
  std::string prop_alias;
  std::string subtitle;       // the selling point
  std::string description;    // HTML, double quotes doubled
  std::string wireless_desc;  // the mobile description, double quotes doubled
  std::string picture;        // the picture list of the main and sales-attribute images

  bool operator==(const ItemRecord&) const = default;
};

}  // namespace convert
