#pragma once

#include <string>
#include <string_view>

namespace collect {

// The item identifier of an item page: the first non-blank value of its four
// markers, tried in order; blank when none has one. Kept untrimmed.
std::string ItemIdentifierOf(std::string_view page_text);

// The page title: "<title>" … "</title>", or the "<title >" form when the first
// gives exactly nothing. Kept untrimmed.
std::string ItemTitleOf(std::string_view page_text);

// The price the item page shows: the text after the last tag of its
// "tb-price" block, trimmed ("99.00"); empty when the page has no such block.
std::string ItemPriceOf(std::string_view page_text);

}  // namespace collect
