#pragma once

#include <string>
#include <string_view>

#include "app/settings/settings.h"
#include "convert/item_record.h"

namespace convert {

// Stands for every enclosing double quote while rows are collected; the
// package file gets a double quote in each place.
inline constexpr std::string_view kQuotePlaceholder = "|*|";

// One package row in the 4.X layout for format 4, else in the 5.X layout,
// with placeholders, ending with CR LF. `mall_host`, an [ENDPOINTS] host value
// (net::EndpointOrigin), makes the item address of the 4.X layout.
//
// Whatever a field holds, the row keeps its columns: a double quote inside a
// quoted field is doubled (in the descriptions, whose quotes come doubled, a
// quote left on its own), a bare field that holds a comma, a double quote, a
// line break or the placeholder is quoted instead, a placeholder inside a
// field is doubled (it reads back as one double quote), a field that ends in
// half a double-byte character ends in "?" instead, and a quoted field that
// ends in "|*" (which would run into the closing placeholder) ends in "｜*".
// Fields of ordinary answers need none of this and are written as they are.
std::string BuildPackageRow(const ItemRecord& record, app::PackageFormat package_format,
                            std::string_view mall_host);

}  // namespace convert
