#pragma once

#include <string>
#include <string_view>

// The fixed clean-ups of the four texts that go into a package row as prose.
// The item service sends them with HTML entities still encoded, sometimes
// twice, with line breaks, and with commas that would split the row.
namespace convert {

std::string CleanTitle(std::string_view title);
std::string CleanSellingPoint(std::string_view sell_point);

// The descriptions come out with every double quote doubled, the escaped form
// their enclosing quotes in the package need; the rest of the conversion
// (image references, hyperlinks) expects that form.
std::string CleanDescription(std::string_view description);
std::string CleanWirelessDescription(std::string_view wireless_desc);

}  // namespace convert
