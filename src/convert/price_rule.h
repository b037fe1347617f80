#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/settings/listing_rules.h"

namespace convert {

// The price under the rule, written with two decimals as the package writes
// prices ("29.00"): price × factor + add, lifted to the floor when set, then
// rounded, so that a floored price ends as the rounding says (floor 20 with
// ".99" gives 20.99; rounding to the cent or the yuan may land up to half a
// step under the floor). The source is read exactly, however many decimals it
// has; a text that is not a plain decimal number ("12", "12.345", ".5") stays
// as it is. Nothing when the result is 0.00 or less, a negative add the floor
// did not lift or a rounding down to zero: the marketplace refuses such a
// price, and an item that has one must not become a row.
std::optional<std::string> ApplyPriceRule(const app::PriceRule& rule, std::string_view price);

// Every SKU price of a "price:quantity:outer_id:properties;" list under the
// rule. The properties hold ";" themselves ("pid:vid;pid:vid"), so an SKU is
// known by its entry's first piece holding three colons or more, where a
// property pair holds one. Nothing when the rule leaves any SKU price at 0.00
// or less.
std::optional<std::string> ApplyPriceRuleToSkus(const app::PriceRule& rule,
                                                std::string_view sku_props);

}  // namespace convert
