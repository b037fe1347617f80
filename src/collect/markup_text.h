#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Text out of the pieces of markup and JSON that name items, all UTF-8.
namespace collect {

// A JSON string's content (between its quotes) with its escapes decoded;
// "\uXXXX" pairs of surrogates make one character, a lone one U+FFFD. An
// escape that does not read is kept as written.
std::string JsonUnescaped(std::string_view content);

// The character reference ("&amp;", "&#20013;", "&#x4e2d;") at `at`, which
// holds "&": the character and the reference's length; nothing when none
// starts there (a name this reader does not know included).
struct CharacterReference {
  char32_t code_point;
  std::size_t length;
};
std::optional<CharacterReference> CharacterReferenceAt(std::string_view text, std::size_t at);

// What a reader sees of a piece of HTML: tags and comments taken out,
// character references decoded, each run of blanks one space, none at the ends.
std::string TextOfMarkup(std::string_view markup);

}  // namespace collect
