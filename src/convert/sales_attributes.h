#pragma once

#include <string>
#include <string_view>

namespace parse {
class XmlDocument;
}

namespace convert {

class LiveOptions;
struct ItemRecord;

// The fields assembled from several elements of the answer: foodparame,
// cate_props, sku_props, sku_property_names and prop_alias, with the two
// sales-attribute options as their check boxes show them now.
void ReadSalesAttributes(const parse::XmlDocument& document, const LiveOptions& options,
                         ItemRecord& record);

// The custom sales-attribute names of the SKUs' properties_name texts (each
// followed by ";"): "pid:vid:value name;" per property, last property first.
std::string CustomSaleNames(std::string_view sku_property_names);

}  // namespace convert
