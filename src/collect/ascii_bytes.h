#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// ASCII tests and case folding over bytes of UTF-8 or GBK text: the markup and
// JSON around items is ASCII in both, and no byte above 0x7F is taken for a
// letter, a digit or a blank.
namespace collect {

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char c) { return AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z'; }
constexpr bool IsAsciiAlnum(char c) { return IsAsciiDigit(c) || IsAsciiLetter(c); }
// A blank of HTML and JSON: space, tab, line feed, form feed, carriage return.
constexpr bool IsAsciiBlank(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The value of a hex digit, or -1.
constexpr int HexDigitValue(char c) {
  if (IsAsciiDigit(c)) return c - '0';
  const char lower = AsciiLower(c);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

inline std::string AsciiLowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = AsciiLower(c);
  return lowered;
}

// `text` at `at` starts with `lowered` (ASCII, lower case), letters compared
// without regard to case.
constexpr bool StartsWithAsciiFolded(std::string_view text, std::size_t at,
                                     std::string_view lowered) {
  if (at > text.size() || text.size() - at < lowered.size()) return false;
  for (std::size_t k = 0; k < lowered.size(); ++k) {
    if (AsciiLower(text[at + k]) != lowered[k]) return false;
  }
  return true;
}

constexpr bool EqualsAsciiFolded(std::string_view text, std::string_view lowered) {
  return text.size() == lowered.size() && StartsWithAsciiFolded(text, 0, lowered);
}

}  // namespace collect
