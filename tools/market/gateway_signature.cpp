#include "market/gateway_signature.h"

#include <algorithm>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "common/digest.h"

namespace market {
namespace {

std::string UpperHex(const unsigned char* bytes, unsigned int size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 0x0F];
  }
  return hex;
}

std::string HmacHex(const EVP_MD* digest, std::string_view secret, std::string_view text) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (HMAC(digest, secret.data(), static_cast<int>(secret.size()),
           reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac,
           &size) == nullptr) {
    return {};
  }
  return UpperHex(mac, size);
}

}  // namespace

std::string SignedText(const std::vector<FormField>& fields) {
  std::vector<FormField> signed_fields;
  for (const FormField& field : fields) {
    if (field.name != "sign" && !field.name.empty() && !field.value.empty()) {
      signed_fields.push_back(field);
    }
  }
  std::stable_sort(signed_fields.begin(), signed_fields.end(),
                   [](const FormField& a, const FormField& b) { return a.name < b.name; });
  std::string text;
  for (const FormField& field : signed_fields) {
    text += field.name + field.value;
  }
  return text;
}

std::string Signature(const std::vector<FormField>& fields, std::string_view secret,
                      SignMethod method) {
  const std::string text = SignedText(fields);
  switch (method) {
    case SignMethod::kMd5:
      return common::Md5HexUpper(std::string(secret) + text + std::string(secret));
    case SignMethod::kHmacMd5:
      return HmacHex(EVP_md5(), secret, text);
    case SignMethod::kHmacSha256:
      return HmacHex(EVP_sha256(), secret, text);
  }
  return {};
}

bool SignatureMatches(const std::vector<FormField>& fields, std::string_view secret,
                      SignMethod method) {
  return FieldValue(fields, "sign") == Signature(fields, secret, method);
}

}  // namespace market
