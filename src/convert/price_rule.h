#pragma once

#include <string>
#include <string_view>

#include "app/settings/listing_rules.h"

namespace convert {

// The price under the rule, written with two decimals as the package writes
// prices ("29.00"). The source is read exactly, however many decimals it has;
// a text that is not a plain decimal number ("12", "12.345", ".5") stays as it
// is. A result at or below zero is 0.00, not rounded up into a price the item
// never had; the floor, when set, still applies to it.
std::string ApplyPriceRule(const app::PriceRule& rule, std::string_view price);

// Every SKU price of a "price:quantity:outer_id:properties;" list under the
// rule. The properties hold ";" themselves ("pid:vid;pid:vid"), so an SKU is
// known by its entry's first piece holding three colons or more, where a
// property pair holds one.
std::string ApplyPriceRuleToSkus(const app::PriceRule& rule, std::string_view sku_props);

}  // namespace convert
