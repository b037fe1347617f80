#include "gui/qt_shell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "gui/gbk_qstring.h"

namespace gui {

void QtShell::OpenFile(const std::filesystem::path& file) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdU16String(file.u16string())));
}

void QtShell::OpenAddress(std::string_view address) {
  const QString text = QStringFromGbk(address).trimmed();
  if (text.isEmpty()) return;
  QDesktopServices::openUrl(QUrl::fromUserInput(text));
}

}  // namespace gui
