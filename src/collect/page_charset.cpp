#include "collect/page_charset.h"

#include <algorithm>
#include <array>
#include <optional>

#include "collect/ascii_bytes.h"
#include "common/encoding.h"
#include "common/utf8.h"

namespace collect {
namespace {

// A browser looks for the declaration in the first 1024 bytes; saved pages
// put scripts and styles before it, so the look goes further.
constexpr std::size_t kDeclarationReach = std::size_t{64} * 1024;

bool IsLabelByte(char byte) {
  return IsAsciiAlnum(byte) || byte == '-' || byte == '_' || byte == '.' || byte == ':';
}

// The labels browsers read as GBK (gb18030 is its superset, read the same way
// for the characters GBK has) or as UTF-8.
std::optional<PageCharset> CharsetOfLabel(std::string_view label) {
  static constexpr std::array<std::string_view, 11> kGbk = {
      "gbk",     "gb2312",   "gb_2312",         "gb_2312-80", "gb18030", "x-gbk",
      "chinese", "csgb2312", "csiso58gb231280", "iso-ir-58",  "cp936"};
  static constexpr std::array<std::string_view, 3> kUtf8 = {"utf-8", "utf8", "unicode-1-1-utf-8"};
  if (std::find(kGbk.begin(), kGbk.end(), label) != kGbk.end()) return PageCharset::kGbk;
  if (std::find(kUtf8.begin(), kUtf8.end(), label) != kUtf8.end()) return PageCharset::kUtf8;
  return std::nullopt;
}

// The charset one <meta> tag (folded) names with "charset=", in either form
// (<meta charset="gbk"> or content="text/html; charset=gb2312").
std::optional<PageCharset> CharsetOfMeta(std::string_view tag) {
  const std::size_t name = tag.find("charset");
  if (name == std::string_view::npos) return std::nullopt;
  std::size_t at = name + 7;
  const auto skip = [&](std::string_view bytes) {
    while (at < tag.size() && bytes.find(tag[at]) != std::string_view::npos) ++at;
  };
  skip(" \t\r\n");
  if (at >= tag.size() || tag[at] != '=') return std::nullopt;
  ++at;
  skip(" \t\r\n\"'");
  std::size_t length = 0;
  while (at + length < tag.size() && IsLabelByte(tag[at + length])) ++length;
  return CharsetOfLabel(tag.substr(at, length));
}

std::optional<PageCharset> DeclaredCharset(std::string_view bytes) {
  const std::string folded = AsciiLowered(bytes.substr(0, kDeclarationReach));
  const std::string_view head = folded;
  std::size_t at = 0;
  while ((at = head.find("<meta", at)) != std::string_view::npos) {
    const std::size_t end = head.find('>', at);
    const std::string_view tag = head.substr(at, end == std::string_view::npos ? end : end - at);
    if (const auto charset = CharsetOfMeta(tag)) return charset;
    if (end == std::string_view::npos) break;
    at = end;
  }
  return std::nullopt;
}

// The bytes without a UTF-8 character cut off at their end: a page saved or
// copied only in part is still the UTF-8 it was.
std::string_view WithoutCutLastCharacter(std::string_view bytes) {
  for (std::size_t back = 1; back <= 4 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? bytes.substr(0, bytes.size() - back) : bytes;
  }
  return bytes;
}

}  // namespace

PageCharset CharsetOf(std::string_view bytes) {
  if (DeclaredCharset(bytes) == PageCharset::kGbk) return PageCharset::kGbk;
  return common::IsValidUtf8(WithoutCutLastCharacter(bytes)) ? PageCharset::kUtf8
                                                             : PageCharset::kGbk;
}

std::string Utf8TextOf(std::string_view bytes) {
  if (CharsetOf(bytes) == PageCharset::kGbk) return common::GbkToUtf8(bytes);
  return std::string(bytes);
}

}  // namespace collect
