#include "gui/tray_icon.h"

#include <QMenu>

#include "gui/design_name.h"
#include "gui/main_window.h"

namespace gui {

TrayIcon::TrayIcon(MainWindow& window) : QSystemTrayIcon(window.windowIcon(), &window) {
  setObjectName(Utf8("TrayIcon"));
  setToolTip(window.windowTitle());
  auto* menu = Named(new QMenu(&window), "系统菜单");
  menu->addAction(Utf8("退出程序"), &window, [&window] { window.AskExit(); });
  setContextMenu(menu);
  connect(this, &QSystemTrayIcon::activated, &window, [&window](ActivationReason reason) {
    if (reason != DoubleClick) return;
    window.showNormal();
    window.raise();
    window.activateWindow();
  });
  show();
}

}  // namespace gui
