#include "gui/app_icons.h"

#include <QString>

namespace gui {

QIcon AppIcon() {
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/" ITEMPACK_APP_ID ".png").arg(size));
  }
  return icon;
}

QIcon ToolbarIcon(const char* name) {
  const QString path = QStringLiteral(":/icons/toolbar/") + QString::fromLatin1(name);
  QIcon icon;
  icon.addFile(path + QStringLiteral(".png"));
  icon.addFile(path + QStringLiteral("@2x.png"));  // for screens of twice the density
  return icon;
}

}  // namespace gui
