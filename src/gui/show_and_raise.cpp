#include "gui/show_and_raise.h"

#include <QWidget>

namespace gui {

void ShowAndRaise(QWidget& window) {
  window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace gui
