#pragma once

#include <string_view>
#include <vector>

#include "collect/found_mention.h"

namespace collect {

// Every "itemId", "nid" or "item_id" of a JSON record in the text (quoted
// digits or a bare number), with the "raw_title" or else "title", and the
// "view_price" or else "price", of the same record. Records are told apart
// by their braces; strings inside braces are read as JSON strings, so a
// brace in a title does not count. In order of the IDs.
std::vector<FoundMention> RecordMentions(std::string_view text);

}  // namespace collect
