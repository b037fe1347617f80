#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// GBK (code page 936) to UTF-8. Invalid bytes become "?".
std::string GbkToUtf8(std::string_view gbk);

// UTF-8 to GBK. Characters GBK lacks, and invalid bytes, become "?".
std::string Utf8ToGbk(std::string_view utf8);

// A UTF-8 string literal carried as a template argument, so each literal
// gets its own converted copy.
template <std::size_t N>
struct Utf8Literal {
  constexpr Utf8Literal(const char (&utf8)[N]) { std::copy_n(utf8, N, text); }
  constexpr std::string_view View() const { return {text, N - 1}; }
  char text[N];
};

namespace literals {

// "提示"_gbk: a literal of our UTF-8 sources as GBK text, converted once, on
// first use (the static's initialisation is thread-safe).
template <Utf8Literal kUtf8>
const std::string& operator""_gbk() {
  static const std::string converted = Utf8ToGbk(kUtf8.View());
  return converted;
}

}  // namespace literals

// File-system names: GBK text <-> the platform's file-name encoding.
std::filesystem::path PathFromText(std::string_view gbk);
std::string TextFromPath(const std::filesystem::path& path);

}  // namespace common
