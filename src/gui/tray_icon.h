#pragma once

#include <QSystemTrayIcon>

namespace gui {

class MainWindow;

// The main window's icon in the notification area: its caption as tooltip, a
// double click brings the window back, and the menu "系统菜单" offers
// "退出程序". Shown at once; gone with the window.
class TrayIcon final : public QSystemTrayIcon {
 public:
  explicit TrayIcon(MainWindow& window);
};

}  // namespace gui
