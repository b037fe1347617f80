#pragma once

#include <string>
#include <string_view>

#include "convert/item_record.h"

namespace parse {
class XmlDocument;
}

namespace convert {

struct RowOptions;

// "seller" and "buyer" as the listing tool of the chosen version numbers them;
// the empty text "0"; anything else unchanged.
std::string FreightCode(std::string_view freight_payer, bool format4_selected);
// The empty text "100", "onsale" "200", anything else unchanged.
std::string ApprovalCode(std::string_view approve_status);
// "true" "1", anything else "0".
std::string WarrantyCode(std::string_view has_warranty);

// The fields copied from the answer, title to outer_id, with their codes; the
// title as it came. The freight code follows "单选框1" as the run took it.
// The assembled fields are left to ReadSalesAttributes, the texts read later
// to ReadSellingPoint and ReadDescriptions. An empty document gives empty
// fields with the codes of the empty text.
ItemRecord ReadItemFields(const parse::XmlDocument& document, std::string_view item_id,
                          const RowOptions& options);

// The selling point, cleaned.
std::string ReadSellingPoint(const parse::XmlDocument& document);

// The description and the mobile description, cleaned.
void ReadDescriptions(const parse::XmlDocument& document, ItemRecord& record);

}  // namespace convert
