#include "common/digest.h"

#include <openssl/evp.h>

namespace common {
namespace {

constexpr std::string_view kLowerDigits = "0123456789abcdef";
constexpr std::string_view kUpperDigits = "0123456789ABCDEF";

// Empty when the digest cannot be computed (no MD5 in the crypto library).
std::string Md5WithDigits(std::string_view bytes, std::string_view digits) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    return {};
  }
  std::string hex;
  hex.reserve(std::size_t{2} * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(digits[digest[i] >> 4]);
    hex.push_back(digits[digest[i] & 0x0F]);
  }
  return hex;
}

}  // namespace

std::string Md5Hex(std::string_view bytes) { return Md5WithDigits(bytes, kLowerDigits); }

std::string Md5HexUpper(std::string_view bytes) { return Md5WithDigits(bytes, kUpperDigits); }

std::string ShortDigest(std::string_view bytes) { return Md5Hex(bytes).substr(8, 16); }

}  // namespace common
