#pragma once

#include <string_view>
#include <vector>

#include "collect/found_mention.h"
#include "collect/item_address_match.h"

namespace collect {

// Every <a> whose href is an item address, with the link's text as the
// item's title: HTML cards name items so. Links written inside a JSON string
// (href=\"…\", <\/a>) count too. In order.
std::vector<FoundMention> LinkMentions(std::string_view text, const ItemHosts& hosts);

}  // namespace collect
