#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The INI profile semantics over the GBK bytes of a whole file:
// - Lines end at CR LF, LF or a lone CR.
// - "[name]" opens a section: the name runs from "[" to the last "]" of the line.
//   Any other line with "=" holds a key: the name before the first "=", the value
//   after it. Other lines mean nothing to reads and are kept by writes.
// - Blanks (spaces and tabs) around a line, a section name, a key name and a
//   value are not part of them, as with the platform's profile functions.
// - Section and key names compare without regard to ASCII case; the first
//   section of a name, and the first key of a name in it, are the ones read and
//   written.
// - No quotes are stripped from values and no comment syntax is known: a line
//   such as ";download=假" is a key named ";download".
namespace app {

// The most a read returns, in bytes; a longer value is cut before the
// character that would cross it.
inline constexpr std::size_t kMaxIniValueBytes = 10239;

// The value of the key, or `default_value` when the section or the key is not
// there. A value stops at its first zero byte.
std::string ReadIniValue(std::string_view ini, std::string_view section, std::string_view key,
                         std::string_view default_value);

// The file after writing one key: the key's line rewritten as "key=value" with
// the key as given, or that line added after the section's last non-blank line,
// or the section and the line added at the end. Every other line keeps its
// bytes; every line ends with CR LF. Empty when the names or the value cannot
// be written so that they read back: an empty name, blanks around a name, a
// line break or zero byte in any of the three, "=" in the key, or a line that
// would read as a section.
std::optional<std::string> WriteIniValue(std::string_view ini, std::string_view section,
                                         std::string_view key, std::string_view value);

}  // namespace app
