#include "gui/login_window.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "gui/design_name.h"
#include "gui/gbk_qstring.h"
#include "gui/web_session.h"
#include "net/address.h"

namespace gui {

QUrl LoginAddress(std::string_view login_host) {
  return QUrl(QStringFromGbk(net::EndpointOrigin(login_host, "https")) + QLatin1Char('/'));
}

LoginWindow::LoginWindow(const QUrl& address, const std::filesystem::path& ca_file, QWidget* parent)
    : QDialog(parent) {
  setObjectName(Utf8("LoginWindow"));
  setWindowTitle(Utf8("浏览器（在店铺采集不能列出宝贝的情况下，登陆一下淘宝即可列出）"));
  setModal(true);
  resize(596, 471);
  view_ = new QWebEngineView(this);
  auto* notes =
      new QLabel(Utf8("1.请勿担心安全问题，本页面是淘宝官网网页！\n"
                      "2.如果担心安全问题，建议使用小号或子账号登陆。\n"
                      "3.登陆成功后，关闭该窗口即可！"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addWidget(notes);

  ShareWebSession(*view_, ca_file);
  view_->load(address);
}

QWebEngineView& LoginWindow::View() const { return *view_; }

}  // namespace gui
