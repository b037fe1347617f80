#include "collect/markup_text.h"

#include <array>

#include "collect/ascii_bytes.h"
#include "common/utf8.h"

namespace collect {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The four hex digits after "\u" at `at`; nothing when they are not there.
std::optional<char32_t> FourHexAt(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  char32_t value = 0;
  for (std::size_t k = 2; k < 6; ++k) {
    const int digit = HexDigitValue(text[at + k]);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<char32_t>(digit);
  }
  return value;
}

bool IsHighSurrogate(char32_t value) { return value >= 0xD800 && value <= 0xDBFF; }
bool IsLowSurrogate(char32_t value) { return value >= 0xDC00 && value <= 0xDFFF; }

// The names titles use; any other is left as written.
struct NamedReference {
  std::string_view name;
  char32_t code_point;
};
constexpr std::array<NamedReference, 22> kNamedReferences = {{
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},    {"yen", 0xA5},     {"copy", 0xA9},    {"reg", 0xAE},     {"deg", 0xB0},
    {"plusmn", 0xB1},  {"middot", 0xB7},  {"times", 0xD7},   {"ndash", 0x2013}, {"mdash", 0x2014},
    {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"hellip", 0x2026},
    {"trade", 0x2122}, {"sol", '/'},
}};

// "&#" digits or "&#x" hex digits, ";" or not; a value no character has
// (zero, a surrogate, past U+10FFFF) stands for U+FFFD, as in a browser.
std::optional<CharacterReference> NumericReferenceAt(std::string_view text, std::size_t at) {
  std::size_t end = at + 2;
  const bool hex = end < text.size() && (text[end] == 'x' || text[end] == 'X');
  if (hex) ++end;
  const std::size_t digits_start = end;
  char32_t value = 0;
  while (end < text.size()) {
    const int digit = hex                       ? HexDigitValue(text[end])
                      : IsAsciiDigit(text[end]) ? text[end] - '0'
                                                : -1;
    if (digit < 0) break;
    // Saturates: a long run of digits is still one bad reference.
    if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    ++end;
  }
  if (end == digits_start) return std::nullopt;
  if (end < text.size() && text[end] == ';') ++end;
  if (value == 0 || value > 0x10FFFF || IsHighSurrogate(value) || IsLowSurrogate(value)) {
    value = kReplacementCharacter;
  }
  return CharacterReference{value, end - at};
}

bool StartsTag(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size()) return false;
  const char next = text[at + 1];
  return IsAsciiLetter(next) || next == '/' || next == '!' || next == '?';
}

// Collects characters, each run of blanks as one space between words.
class SpacedText {
 public:
  void Add(char32_t c) {
    if (IsAsciiBlank(c) || c == 0xA0) {
      pending_space_ = !text_.empty();
      return;
    }
    if (pending_space_) text_.push_back(' ');
    pending_space_ = false;
    common::AppendUtf8(text_, c);
  }
  void AddByte(char byte) {
    if (IsAsciiBlank(static_cast<unsigned char>(byte))) return Add(' ');
    if (pending_space_) text_.push_back(' ');
    pending_space_ = false;
    text_.push_back(byte);
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
  bool pending_space_ = false;
};

}  // namespace

std::string JsonUnescaped(std::string_view content) {
  std::string text;
  text.reserve(content.size());
  std::size_t at = 0;
  while (at < content.size()) {
    if (content[at] != '\\' || at + 1 >= content.size()) {
      text.push_back(content[at++]);
      continue;
    }
    const char kind = content[at + 1];
    if (kind == 'u') {
      const auto value = FourHexAt(content, at);
      if (!value) {
        text.append(content.substr(at, 2));
        at += 2;
        continue;
      }
      at += 6;
      char32_t code_point = *value;
      if (IsHighSurrogate(code_point)) {
        const auto low = FourHexAt(content, at);
        if (low && IsLowSurrogate(*low)) {
          code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
          at += 6;
        }
      }
      common::AppendUtf8(text, code_point);
      continue;
    }
    static constexpr std::string_view kEscaped = "\"\\/bfnrt";
    static constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
    const std::size_t which = kEscaped.find(kind);
    if (which == std::string_view::npos) {
      text.append(content.substr(at, 2));
    } else {
      text.push_back(kMeant[which]);
    }
    at += 2;
  }
  return text;
}

std::optional<CharacterReference> CharacterReferenceAt(std::string_view text, std::size_t at) {
  if (at + 2 >= text.size() || text[at] != '&') return std::nullopt;
  if (text[at + 1] == '#') return NumericReferenceAt(text, at);
  for (const auto& reference : kNamedReferences) {
    const std::string_view rest = text.substr(at + 1);
    if (rest.size() > reference.name.size() && rest.starts_with(reference.name) &&
        rest[reference.name.size()] == ';') {
      return CharacterReference{reference.code_point, reference.name.size() + 2};
    }
  }
  return std::nullopt;
}

std::string TextOfMarkup(std::string_view markup) {
  SpacedText text;
  std::size_t at = 0;
  while (at < markup.size()) {
    const char byte = markup[at];
    if (byte == '<' && StartsTag(markup, at)) {
      // A comment may hold ">"; an unended tag or comment takes the rest.
      const bool comment = markup.substr(at, 4) == "<!--";
      const std::size_t end = comment ? markup.find("-->", at + 4) : markup.find('>', at);
      if (end == std::string_view::npos) break;
      at = end + (comment ? 3 : 1);
      continue;
    }
    if (byte == '&') {
      if (const auto reference = CharacterReferenceAt(markup, at)) {
        text.Add(reference->code_point);
        at += reference->length;
        continue;
      }
    }
    text.AddByte(byte);
    ++at;
  }
  return text.Take();
}

}  // namespace collect
