#pragma once

#include <string>
#include <string_view>

namespace collect {

// A fetched body as page text: every zero byte becomes a space, so the text does
// not end at the first one, and lines end with LF alone (a CR before an LF goes:
// pages served with CR LF read as those served with LF).
std::string PageText(std::string body);

// The part of a result page that lists the items: after the first "排序" (or from
// the start when there is none) up to the first "到第" after it; empty when no
// "到第" follows. Both searches are exact and step over double-byte characters.
std::string_view ScanRegion(std::string_view page_text);

}  // namespace collect
