#pragma once

#include <filesystem>

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace gui {

// The authorities of [ENDPOINTS] ca_file, for the desktop's browsers: the
// page fetches trust them instead of the system's store, so a sign-in page
// certified by one of them must open there too.
class AuthorityTrust {
 public:
  // No authorities when the path is empty or the file holds no PEM certificate.
  explicit AuthorityTrust(const std::filesystem::path& ca_file);

  // True when `chain` (the server's certificate first) verifies for `host`
  // against these authorities alone.
  bool Vouches(QList<QSslCertificate> chain, const QString& host) const;

 private:
  QList<QSslCertificate> authorities_;
};

}  // namespace gui
