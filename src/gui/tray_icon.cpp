#include "gui/tray_icon.h"

#include <QMenu>

#include "gui/design_name.h"
#include "gui/main_window.h"
#include "gui/show_and_raise.h"

namespace gui {

TrayIcon::TrayIcon(MainWindow& window, std::function<bool()> tray_available)
    : QSystemTrayIcon(window.windowIcon(), &window) {
  setObjectName(Utf8("TrayIcon"));
  // The tooltip tells how far a run or a scan has got, else which window this is.
  const auto show_in_tooltip = [this, &window](const QString& progress) {
    setToolTip(progress.isEmpty() ? window.windowTitle() : progress);
  };
  show_in_tooltip(window.ProgressText());
  window.OnProgressText(show_in_tooltip);
  connect(&window, &QWidget::windowTitleChanged, this,
          [&window, show_in_tooltip] { show_in_tooltip(window.ProgressText()); });
  auto* menu = Named(new QMenu(&window), "系统菜单");
  menu->addAction(Utf8("显示主窗口"), &window, [&window] { ShowAndRaise(window); });
  menu->addAction(Utf8("退出程序"), &window, [&window] { window.AskExit(); });
  setContextMenu(menu);
  // StatusNotifierItem trays (KDE, GNOME with AppIndicator) send a single click only.
  connect(this, &QSystemTrayIcon::activated, &window, [&window](ActivationReason reason) {
    if (reason == Trigger || reason == DoubleClick) ShowAndRaise(window);
  });
  if (!tray_available) tray_available = &QSystemTrayIcon::isSystemTrayAvailable;
  window.SetHideToTray([this, &window, tray_available = std::move(tray_available)] {
    if (!tray_available()) return false;
    window.hide();
    if (!told_where_the_window_went_) {
      told_where_the_window_went_ = true;
      showMessage(window.windowTitle(),
                  Utf8("窗口已隐藏到托盘，采集和生成仍在进行。点击托盘图标可重新打开窗口。"));
    }
    return true;
  });
  show();
}

bool TrayIcon::ToldWhereTheWindowWent() const { return told_where_the_window_went_; }

}  // namespace gui
