#pragma once

#include <optional>
#include <string>

namespace market {

// A fresh certificate authority and the server certificate it signed, as PEM.
struct TlsCredentials {
  std::string authority_pem;    // the authority's certificate: what clients trust
  std::string certificate_pem;  // the server's, for 127.0.0.1 and localhost
  std::string key_pem;          // the server's private key
};

// New P-256 keys each call. Both certificates are valid from an hour ago for two
// days; the authority's has CA:TRUE, the server's names "127.0.0.1" (IP) and
// "localhost" (DNS) in subjectAltName. Empty when OpenSSL fails.
std::optional<TlsCredentials> MakeTlsCredentials();

// The certificate of another fresh authority of the same name, which signed
// nothing the market serves: trusting it alone, a client must refuse the market.
std::optional<std::string> MakeUnrelatedAuthorityPem();

}  // namespace market
