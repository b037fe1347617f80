#pragma once

#include <string>
#include <string_view>

namespace net {

// The cookies a response header block sets, as "name=value; name=value": from each
// line holding "Set-Cookie", the text between "Set-Cookie:" and the next ";",
// trimmed. A cookie counts only when its value, between the line's first "=" and
// the next ";", is not empty, so a line without ";" after the value gives nothing.
std::string HarvestCookies(std::string_view header_block);

// Appends the harvested cookies to `cookies`, after "; " when it already holds text.
void AppendHarvestedCookies(std::string_view header_block, std::string& cookies);

}  // namespace net
