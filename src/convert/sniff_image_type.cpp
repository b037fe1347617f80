#include "convert/sniff_image_type.h"

#include <cstddef>

namespace convert {
namespace {

constexpr std::size_t kSniffedBytes = 10;

std::string HeadHex(std::string_view bytes) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes.substr(0, kSniffedBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
      hex += "00";
      continue;
    }
    if (byte >= 0x10) hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

struct TypeRule {
  std::string_view head;
  std::string_view type;
};

// In order: the first rule whose head starts the rendering wins.
constexpr TypeRule kTypeRules[] = {
    {"FFD8", "jpg"},         {"0000100000", "tga"}, {"474946383961", "gif"},
    {"474946383761", "gif"}, {"89504E47", "png"},   {"424D", "bmp"},
    {"4D4D", "tiff"},        {"4949", "tiff"},      {"00001001002020", "ico"},
    {"464F524D", "iff"},     {"52494646", "ani"},
};

}  // namespace

std::string SniffImageType(std::string_view bytes) {
  const std::string hex = HeadHex(bytes);
  for (const TypeRule& rule : kTypeRules) {
    if (hex.starts_with(rule.head)) return std::string(rule.type);
  }
  return hex.substr(0, 10) + ".JPG";
}

}  // namespace convert
