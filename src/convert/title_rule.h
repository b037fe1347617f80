#pragma once

#include <string>
#include <string_view>

#include "app/settings/listing_rules.h"

namespace convert {

// The cleaned title under the rule: each pair in order over the whole title,
// matching only where a character starts, then the prefix and the suffix, then
// at most app::kTitleLimitBytes bytes ending between characters. A title that
// is empty, or that the pairs empty, stays empty, prefix and suffix or not:
// it is no title.
std::string ApplyTitleRule(const app::TitleRule& rule, std::string_view title);

}  // namespace convert
