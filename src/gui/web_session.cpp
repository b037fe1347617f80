#include "gui/web_session.h"

#include <QNetworkCookie>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "gui/authority_trust.h"
#include "net/cookie_jar.h"

namespace gui {
namespace {

std::string Latin1(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

net::Cookie JarCookie(const QNetworkCookie& cookie) {
  return {
      .domain = cookie.domain().toStdString(),
      .path = cookie.path().isEmpty() ? std::string("/") : cookie.path().toStdString(),
      .name = Latin1(cookie.name()),
      .value = Latin1(cookie.value()),
      .expires = cookie.isSessionCookie() ? 0 : cookie.expirationDate().toSecsSinceEpoch(),
      .secure = cookie.isSecure(),
      .http_only = cookie.isHttpOnly(),
  };
}

}  // namespace

void ShareWebSession(QWebEngineView& view, const std::filesystem::path& ca_file) {
  QWebEngineCookieStore* store = view.page()->profile()->cookieStore();
  QObject::connect(store, &QWebEngineCookieStore::cookieAdded, &view,
                   [](const QNetworkCookie& cookie) { net::StoreCookie(JarCookie(cookie)); });
  QObject::connect(
      view.page(), &QWebEnginePage::certificateError, &view,
      [trust = AuthorityTrust(ca_file)](QWebEngineCertificateError error) {
        if (error.isOverridable() && trust.Vouches(error.certificateChain(), error.url().host())) {
          error.acceptCertificate();
        } else {
          error.rejectCertificate();
        }
      });
}

}  // namespace gui
