#include "parse/ecmascript_pattern.h"

#include <cstddef>

#include "common/gbk_text.h"

namespace parse {
namespace {

// Escapes that mean the same to Boost; every other escaped character is a
// literal in ECMAScript (Boost reads "\<" as a word start, "\A" as the text start).
constexpr std::string_view kSameEscapes = "bBdDsSwWfnrtcx123456789";

void AppendHexByte(std::string& out, char byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  const auto value = static_cast<unsigned char>(byte);
  out += "\\x";
  out += kDigits[value >> 4];
  out += kDigits[value & 0x0F];
}

// Boost sees single bytes, and a trail byte may be "\", "[" or "|".
void AppendDoubleByte(std::string& out, std::string_view character, bool in_class) {
  if (!in_class) out += "(?:";
  AppendHexByte(out, character[0]);
  AppendHexByte(out, character[1]);
  if (!in_class) out += ')';
}

// The escape at `at` (the byte after the backslash); returns the bytes used.
std::size_t AppendEscape(std::string& out, std::string_view pattern, std::size_t at,
                         bool in_class) {
  const std::size_t length = common::CharacterLength(pattern, at);
  if (length == 2) {
    AppendDoubleByte(out, pattern.substr(at, 2), in_class);
    return 2;
  }
  const char c = pattern[at];
  if (c == 'b' && in_class) {
    out += "\\x08";  // backspace inside a class
  } else if (c == 'v') {
    out += "\\x0B";
  } else if (c == '0') {
    out += "\\x00";
  } else if (kSameEscapes.find(c) != std::string_view::npos) {
    out += '\\';
    out += c;
  } else {
    AppendHexByte(out, c);
  }
  return 1;
}

}  // namespace

std::string ToBoostPattern(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size() + pattern.size() / 2);
  bool in_class = false;
  for (std::size_t i = 0; i < pattern.size();) {
    const std::size_t length = common::CharacterLength(pattern, i);
    const std::string_view rest = pattern.substr(i);
    if (length == 2) {
      AppendDoubleByte(out, rest.substr(0, 2), in_class);
      i += 2;
    } else if (rest[0] == '\\') {
      if (rest.size() == 1) {
        out += '\\';  // a trailing backslash stays an error
        ++i;
      } else {
        i += 1 + AppendEscape(out, pattern, i + 1, in_class);
      }
    } else if (in_class) {
      if (rest[0] == ']') in_class = false;
      if (rest[0] == '[') out += '\\';  // "[:" would open a Boost class name
      out += rest[0];
      ++i;
    } else if (rest[0] == '.') {
      out += "[^\\n]";
      ++i;
    } else if (rest.starts_with("[]")) {
      // To Boost a "]" first in a class is a literal; in ECMAScript it closes the class.
      out += "(?!)";
      i += 2;
    } else if (rest.starts_with("[^]")) {
      out += "[\\s\\S]";
      i += 3;
    } else if (rest[0] == '[') {
      in_class = true;
      const std::size_t opener = rest.starts_with("[^") ? 2 : 1;
      out += rest.substr(0, opener);
      i += opener;
    } else {
      out += rest[0];
      ++i;
    }
  }
  return out;
}

}  // namespace parse
