/*
 * Decides from an answer's XML declaration whether it is UTF-8. DeclaredEncoding takes the bytes
 * after the first "encoding" found regardless of case, up to the next "?>", leaving out "=" and
 * double quotes. IsUtf8Answer trims them and compares the rest with "gb2312" and "utf-8", ignoring
 * ASCII case. So encoding="UTF-8"?> yields UTF-8, while a declaration without the word is read
 * from its seventh byte and yields text such as version1.0, which names neither.
 */
#include "parse/xml_declaration.h"

#include <cstddef>
#include <string>

#include "common/gbk_text.h"

namespace parse {
namespace {

constexpr std::string_view kEncoding = "encoding";
// Without the word "encoding" the name is looked for from the seventh
// character on, just after "<?xml ".
constexpr std::size_t kBareDeclarationStart = 6;

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// The text between the encoding and the next "?>", without "=" and "\"".
std::string DeclaredEncoding(std::string_view text) {
  const std::size_t at = common::FindTextIgnoreCase(text, kEncoding);
  const std::size_t from = at == common::kNotFound ? kBareDeclarationStart : at + kEncoding.size();
  // Text shorter than the bare start names no encoding.
  if (from > text.size()) return {};
  const std::size_t end = common::FindText(text, "?>", from);
  if (end == common::kNotFound) return {};
  const std::string_view declared = text.substr(from, end - from);
  std::string name;
  for (std::size_t i = 0; i < declared.size();) {
    const std::size_t length = common::CharacterLength(declared, i);
    if (length == 2 || (declared[i] != '=' && declared[i] != '"')) {
      name.append(declared.substr(i, length));
    }
    i += length;
  }
  return name;
}

}  // namespace

bool IsUtf8Answer(std::string_view text, bool force_utf8) {
  const std::string declared = DeclaredEncoding(text);
  const std::string_view name = common::Trim(declared);
  if (EqualsIgnoringAsciiCase(name, "gb2312")) return false;
  return force_utf8 || EqualsIgnoringAsciiCase(name, "utf-8");
}

}  // namespace parse
