#include "gui/qt_shell.h"

#include <utility>

#include <QDesktopServices>
#include <QDir>
#include <QString>
#include <QUrl>

#include "app/messages.h"
#include "app/ports/prompts.h"
#include "gui/design_name.h"
#include "gui/gbk_qstring.h"

namespace gui {

QtShell::QtShell(app::Prompts& prompts, Opener open)
    : prompts_(prompts), open_(open ? std::move(open) : Opener(&QDesktopServices::openUrl)) {}

void QtShell::OpenFile(const std::filesystem::path& file) {
  const QString path = QString::fromStdU16String(file.u16string());
  Open(QUrl::fromLocalFile(path), QDir::toNativeSeparators(path));
}

void QtShell::OpenAddress(std::string_view address) {
  const QString text = QStringFromGbk(address).trimmed();
  if (text.isEmpty()) return;
  Open(QUrl::fromUserInput(text), text);
}

void QtShell::Open(const QUrl& url, const QString& shown_as) {
  if (open_(url)) return;
  prompts_.ShowMessage(GbkFromQString(Utf8("无法打开：") + shown_as), app::messages::HintTitle());
}

}  // namespace gui
