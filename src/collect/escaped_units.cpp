#include "collect/escaped_units.h"

#include <array>
#include <optional>

#include "collect/ascii_bytes.h"
#include "collect/markup_text.h"

namespace collect {
namespace {

std::optional<char> AsciiOfUnicodeEscape(std::string_view text, std::size_t at) {
  // The size check comes first, so the reads at at+1..at+5 stay inside the text.
  if (at + 6 > text.size() || text[at + 1] != 'u' || text[at + 2] != '0' || text[at + 3] != '0') {
    return std::nullopt;
  }
  int value = 0;
  for (std::size_t k = 4; k < 6; ++k) {
    const int digit = HexDigitValue(text[at + k]);
    if (digit < 0) return std::nullopt;
    value = value * 16 + digit;
  }
  if (value == 0 || value >= 0x80) return std::nullopt;
  return static_cast<char>(value);
}

}  // namespace

EscapedUnit UnitAt(std::string_view text, std::size_t at) {
  const char byte = text[at];
  if (byte == '\\' && at + 1 < text.size()) {
    if (text[at + 1] == '/') return {'/', 2};
    if (const auto c = AsciiOfUnicodeEscape(text, at)) return {*c, 6};
  }
  if (byte == '&') {
    const auto reference = CharacterReferenceAt(text, at);
    // A reference to a zero or non-ASCII code point leaves the '&' as a one-byte unit.
    if (reference && reference->code_point > 0 && reference->code_point < 0x80) {
      return {static_cast<char>(reference->code_point), reference->length};
    }
  }
  return {byte, 1};
}

std::size_t SlashBefore(std::string_view text, std::size_t end) {
  if (end == 0) return 0;
  // "\/" counts as two bytes and a bare "/" as one.
  if (text[end - 1] == '/') return end >= 2 && text[end - 2] == '\\' ? 2 : 1;
  static constexpr std::array<std::string_view, 5> kEscapedSlashes = {"\\u002f", "&#47;", "&#x2f;",
                                                                      "&#047;", "&sol;"};
  for (const std::string_view slash : kEscapedSlashes) {
    if (end >= slash.size() && StartsWithAsciiFolded(text, end - slash.size(), slash)) {
      return slash.size();
    }
  }
  return 0;
}

}  // namespace collect
