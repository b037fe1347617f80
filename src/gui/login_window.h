#pragma once

#include <string_view>

#include <QDialog>
#include <QUrl>

class QWebEngineView;

namespace gui {

// "https://" + the login host + "/": where the login window signs in.
QUrl LoginAddress(std::string_view login_host);

// The modal browser window where the user signs in to the marketplace. Every
// cookie its pages set goes into the cookie jar that page fetches use, so a
// later shop scan is made as the signed-in user.
class LoginWindow final : public QDialog {
 public:
  LoginWindow(const QUrl& address, QWidget* parent);

  QWebEngineView& View() const;

 private:
  QWebEngineView* view_ = nullptr;
};

}  // namespace gui
