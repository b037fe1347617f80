#include "convert/item_fields.h"

#include "convert/live_options.h"
#include "convert/text_cleanup.h"
#include "parse/xml_document.h"

namespace convert {
namespace {

constexpr std::string_view kItem = "item_get_response/item/";

std::string TextOf(const parse::XmlDocument& document, std::string_view name) {
  std::string path(kItem);
  path += name;
  return document.TextAt(path);
}

}  // namespace

std::string FreightCode(std::string_view freight_payer, bool format4_selected) {
  if (freight_payer == "seller") return format4_selected ? "2" : "1";
  if (freight_payer == "buyer") return format4_selected ? "1" : "2";
  if (freight_payer.empty()) return "0";
  return std::string(freight_payer);
}

std::string ApprovalCode(std::string_view approve_status) {
  if (approve_status.empty()) return "100";
  if (approve_status == "onsale") return "200";
  return std::string(approve_status);
}

std::string WarrantyCode(std::string_view has_warranty) {
  return has_warranty == "true" ? "1" : "0";
}

ItemRecord ReadItemFields(const parse::XmlDocument& document, std::string_view item_id,
                          const RowOptions& options) {
  ItemRecord record;
  record.num_id = item_id;
  record.title = TextOf(document, "title");
  record.cid = TextOf(document, "cid");
  record.seller_cids = TextOf(document, "seller_cids");
  record.location_state = TextOf(document, "location/state");
  record.location_city = TextOf(document, "location/city");
  record.price = TextOf(document, "price");
  record.num = TextOf(document, "num");
  record.features = TextOf(document, "features");
  record.item_size = TextOf(document, "item_size");
  record.item_weight = TextOf(document, "item_weight");
  record.valid_thru = TextOf(document, "valid_thru");
  record.freight_payer = FreightCode(TextOf(document, "freight_payer"), options.format4_selected);
  record.ems_fee = TextOf(document, "ems_fee");
  record.express_fee = TextOf(document, "express_fee");
  record.post_fee = TextOf(document, "post_fee");
  record.list_time = TextOf(document, "list_time");
  record.modified = TextOf(document, "modified");
  record.approve_code = ApprovalCode(TextOf(document, "approve_status"));
  record.has_warranty = WarrantyCode(TextOf(document, "has_warranty"));
  record.input_pids = TextOf(document, "input_pids");
  record.input_values = TextOf(document, "input_str");
  record.outer_id = TextOf(document, "outer_id");
  return record;
}

std::string ReadSellingPoint(const parse::XmlDocument& document) {
  return CleanSellingPoint(TextOf(document, "sell_point"));
}

void ReadDescriptions(const parse::XmlDocument& document, ItemRecord& record) {
  record.description = CleanDescription(TextOf(document, "desc"));
  record.wireless_desc = CleanWirelessDescription(TextOf(document, "wireless_desc"));
}

}  // namespace convert
