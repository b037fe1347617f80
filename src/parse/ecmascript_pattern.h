#pragma once

#include <string>
#include <string_view>

namespace parse {

// Rewrites a pattern in the scripting component's ECMAScript style into
// Boost's syntax over GBK bytes, keeping its meaning where the two differ:
// "." matches any byte but a line feed; "\<", "\>" and other escaped
// characters without an ECMAScript meaning stand for themselves; "[]" never
// matches and "[^]" matches anything; a double-byte character outside a class
// is one unit (so a quantifier after it repeats both bytes).
std::string ToBoostPattern(std::string_view pattern);

}  // namespace parse
