#include "market/tls_authority.h"

#include <cstdint>

#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include "market/openssl_handles.h"

namespace market {
namespace {

constexpr long kValidBefore = 60L * 60;          // an hour, for clocks a little behind
constexpr long kValidAfter = 2L * 24 * 60 * 60;  // two days

struct Signer {
  X509* certificate;  // the issuer's, or the certificate itself when self-signed
  EVP_PKEY* key;
};

Key NewKey() { return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")); }

bool AddName(X509_NAME* name, const char* field, const char* value) {
  return X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(value), -1, -1, 0) == 1;
}

bool AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) {
    return false;
  }
  const bool added = X509_add_ext(certificate, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

struct Extension {
  int nid;
  const char* value;
};

// The issuer's key identifier must exist before a certificate can name it.
const Extension kAuthorityExtensions[] = {
    {NID_basic_constraints, "critical,CA:TRUE"},
    {NID_key_usage, "critical,keyCertSign,cRLSign"},
    {NID_subject_key_identifier, "hash"},
};
const Extension kServerExtensions[] = {
    {NID_basic_constraints, "critical,CA:FALSE"},
    {NID_key_usage, "critical,digitalSignature"},
    {NID_ext_key_usage, "serverAuth"},
    {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
    {NID_subject_key_identifier, "hash"},
    {NID_authority_key_identifier, "keyid:always"},
};

bool SetRandomSerial(X509* certificate) {
  std::uint64_t serial = 0;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial) != 1) {
    return false;
  }
  // Positive and never zero.
  serial = (serial >> 1) | 1;
  return ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), serial) == 1;
}

// A version 3 certificate for `key` named `common_name`, signed by `signer`
// (nullptr: by itself).
template <std::size_t N>
Certificate Issue(EVP_PKEY* key, const char* common_name, const Extension (&extensions)[N],
                  const Signer* signer) {
  Certificate certificate(X509_new());
  if (!certificate) {
    return nullptr;
  }
  X509* made = certificate.get();
  const Signer self{made, key};
  const Signer& by = signer != nullptr ? *signer : self;
  X509_NAME* subject = X509_get_subject_name(made);
  if (X509_set_version(made, X509_VERSION_3) != 1 || !SetRandomSerial(made) ||
      X509_gmtime_adj(X509_getm_notBefore(made), -kValidBefore) == nullptr ||
      X509_gmtime_adj(X509_getm_notAfter(made), kValidAfter) == nullptr ||
      !AddName(subject, "O", "itempack sample market") || !AddName(subject, "CN", common_name) ||
      X509_set_issuer_name(made, X509_get_subject_name(by.certificate)) != 1 ||
      X509_set_pubkey(made, key) != 1) {
    return nullptr;
  }
  for (const Extension& extension : extensions) {
    if (!AddExtension(made, by.certificate, extension.nid, extension.value)) {
      return nullptr;
    }
  }
  if (X509_sign(made, by.key, EVP_sha256()) <= 0) {
    return nullptr;
  }
  return certificate;
}

constexpr const char* kAuthorityName = "itempack sample market authority";

std::optional<std::string> BioText(BIO* bio) {
  std::string text;
  char part[4096];
  int got = 0;
  while ((got = BIO_read(bio, part, sizeof part)) > 0) {
    text.append(part, static_cast<std::size_t>(got));
  }
  return text.empty() ? std::nullopt : std::optional<std::string>(std::move(text));
}

std::optional<std::string> CertificatePem(X509* certificate) {
  const Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), certificate) != 1) {
    return std::nullopt;
  }
  return BioText(bio.get());
}

std::optional<std::string> KeyPem(EVP_PKEY* key) {
  const Bio bio(BIO_new(BIO_s_mem()));
  if (!bio ||
      PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    return std::nullopt;
  }
  return BioText(bio.get());
}

}  // namespace

std::optional<TlsCredentials> MakeTlsCredentials() {
  const Key authority_key = NewKey();
  const Key server_key = NewKey();
  if (!authority_key || !server_key) {
    return std::nullopt;
  }
  const Certificate authority =
      Issue(authority_key.get(), kAuthorityName, kAuthorityExtensions, nullptr);
  if (!authority) {
    return std::nullopt;
  }
  const Signer signer{authority.get(), authority_key.get()};
  const Certificate server = Issue(server_key.get(), "127.0.0.1", kServerExtensions, &signer);
  if (!server) {
    return std::nullopt;
  }
  auto authority_pem = CertificatePem(authority.get());
  auto certificate_pem = CertificatePem(server.get());
  auto key_pem = KeyPem(server_key.get());
  if (!authority_pem || !certificate_pem || !key_pem) {
    return std::nullopt;
  }
  return TlsCredentials{std::move(*authority_pem), std::move(*certificate_pem),
                        std::move(*key_pem)};
}

std::optional<std::string> MakeUnrelatedAuthorityPem() {
  const Key key = NewKey();
  if (!key) {
    return std::nullopt;
  }
  const Certificate authority = Issue(key.get(), kAuthorityName, kAuthorityExtensions, nullptr);
  return authority ? CertificatePem(authority.get()) : std::nullopt;
}

}  // namespace market
