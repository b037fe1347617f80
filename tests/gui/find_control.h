#pragma once

#include <QDialog>
#include <QObject>
#include <QString>

namespace gui {

// The control of that design name among the window's own; nullptr when
// missing. The dialogs the window owns, such as "复制完成！", carry design
// names of their own ("按钮3", "透明标签4") and are not searched.
template <typename Control>
Control* FindControl(const QObject& window, const QString& name) {
  for (Control* found : window.findChildren<Control*>(name)) {
    bool in_dialog = false;
    for (const QObject* up = found; up != &window && !in_dialog; up = up->parent()) {
      in_dialog = qobject_cast<const QDialog*>(up) != nullptr;
    }
    if (!in_dialog) return found;
  }
  return nullptr;
}

}  // namespace gui
