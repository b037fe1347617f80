#pragma once

#include <string>
#include <string_view>

namespace parse {
class XmlDocument;
}

namespace convert {

struct RowOptions;
struct ItemRecord;

// The fields assembled from several elements of the answer: foodparame,
// cate_props, sku_props, sku_property_names and prop_alias, with the two
// sales-attribute options as the run took them.
void ReadSalesAttributes(const parse::XmlDocument& document, const RowOptions& options,
                         ItemRecord& record);

// The custom sales-attribute names of the SKUs' properties_name texts (each
// followed by ";"): "pid:vid:value name;" per property, last property first.
std::string CustomSaleNames(std::string_view sku_property_names);

}  // namespace convert
