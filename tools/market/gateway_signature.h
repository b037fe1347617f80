#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "market/form_fields.h"

namespace market {

// The digests the open platform signs calls with, as sign_method names them.
enum class SignMethod {
  kMd5,         // "md5": MD5 of secret + text + secret
  kHmacMd5,     // "hmac": HMAC-MD5 of the text, keyed with the secret
  kHmacSha256,  // "hmac-sha256"
};

// The text a call signs: every field but "sign" and those with an empty name or
// value, sorted by name in byte order, each name followed by its value.
std::string SignedText(const std::vector<FormField>& fields);

// The upper-case hexadecimal signature of the fields.
std::string Signature(const std::vector<FormField>& fields, std::string_view secret,
                      SignMethod method);

// Whether the "sign" field holds that signature.
bool SignatureMatches(const std::vector<FormField>& fields, std::string_view secret,
                      SignMethod method);

}  // namespace market
