#include "convert/utf16_text.h"

#include "common/encoding.h"
#include "common/utf8.h"

namespace convert {
namespace {

void AppendUnit(std::string& bytes, char32_t unit) {
  bytes += static_cast<char>(unit & 0xFF);
  bytes += static_cast<char>((unit >> 8) & 0xFF);
}

}  // namespace

std::string Utf16LeOfGbk(std::string_view gbk) {
  // The converter's UTF-8 is well formed: each lead byte says how many
  // continuation bytes follow it.
  const std::string utf8 = common::GbkToUtf8(gbk);
  std::string bytes;
  bytes.reserve(utf8.size() * 2);
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && at + k < utf8.size(); ++k) {
      code_point = (code_point << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
    }
    at += length;
    if (code_point < 0x10000) {
      AppendUnit(bytes, code_point);
    } else {
      code_point -= 0x10000;
      AppendUnit(bytes, 0xD800 | (code_point >> 10));
      AppendUnit(bytes, 0xDC00 | (code_point & 0x3FF));
    }
  }
  return bytes;
}

std::string GbkOfUtf16Le(std::string_view utf16le) {
  std::string utf8;
  utf8.reserve(utf16le.size());
  const auto unit_at = [&](std::size_t at) -> char32_t {
    return static_cast<unsigned char>(utf16le[at]) |
           (static_cast<char32_t>(static_cast<unsigned char>(utf16le[at + 1])) << 8);
  };
  std::size_t at = 0;
  for (; at + 1 < utf16le.size(); at += 2) {
    const char32_t unit = unit_at(at);
    if (unit >= 0xD800 && unit < 0xDC00 && at + 3 < utf16le.size()) {
      const char32_t low = unit_at(at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        common::AppendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        at += 2;
        continue;
      }
    }
    // An unpaired surrogate becomes U+FFFD, which GBK lacks.
    common::AppendUtf8(utf8, unit);
  }
  if (at < utf16le.size()) common::AppendUtf8(utf8, 0xFFFD);
  return common::Utf8ToGbk(utf8);
}

}  // namespace convert
