#include "gui/keyboard_shortcuts.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

#include "gui/collect_page.h"

namespace gui {
namespace {

// "生成数据包 (F5)": the key is seen where the mouse pointer is.
QString WithKey(const QString& caption, const QKeySequence& key) {
  return caption + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
         QStringLiteral(")");
}

void GiveKey(QPushButton& button, const QKeySequence& key) {
  button.setShortcut(key);
  button.setToolTip(WithKey(button.text(), key));
}

// A key pressed in one widget clicks a button; the button's own state decides.
class KeyClicksButton final : public QObject {
 public:
  KeyClicksButton(QWidget& watched, int key, QPushButton& button)
      : QObject(&watched), key_(key), button_(button) {
    watched.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key_ &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
      if (button_.isEnabled()) button_.click();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  int key_;
  QPushButton& button_;
};

// The standard key `key` pressed in one widget triggers an action; like the
// key above, it is watched in the widget's own events, where the list's
// widget shortcuts do not fire.
class KeyTriggersAction final : public QObject {
 public:
  KeyTriggersAction(QWidget& watched, QKeySequence::StandardKey key, QAction& action)
      : QObject(&watched), key_(key), action_(action) {
    watched.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(key_)) {
      action_.trigger();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QKeySequence::StandardKey key_;
  QAction& action_;
};

}  // namespace

void AddKeyboardShortcuts(QToolBar& toolbar, CollectPage& page, QAction& paste) {
  using run::RunControl;
  const QList<QAction*> actions = toolbar.actions();
  for (int n = 0; n < actions.size(); ++n) {
    // The last button ends the program, with the key desktops use for that.
    const QKeySequence key = n + 1 == actions.size()
                                 ? QKeySequence(QKeySequence::Quit)
                                 : QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + n));
    if (key.isEmpty()) continue;
    actions[n]->setShortcut(key);
    actions[n]->setToolTip(WithKey(actions[n]->text(), key));
  }

  QPushButton& add = page.Button(RunControl::kAddToList);
  QObject::connect(&page.AddressBox(), &QLineEdit::returnPressed, &add, [&add] {
    if (add.isEnabled()) add.click();
  });
  add.setToolTip(WithKey(add.text(), QKeySequence(Qt::Key_Return)));

  QPushButton& remove = page.Button(RunControl::kDelete);
  new KeyClicksButton(page.ItemList(), Qt::Key_Delete, remove);
  remove.setToolTip(WithKey(remove.text(), QKeySequence(QKeySequence::Delete)));
  paste.setShortcut(QKeySequence::Paste);  // shown in the menu; the list's key does the work
  paste.setShortcutContext(Qt::WidgetShortcut);
  new KeyTriggersAction(page.ItemList(), QKeySequence::Paste, paste);

  GiveKey(page.Button(RunControl::kClear), QKeySequence(Qt::CTRL | Qt::Key_Delete));
  GiveKey(page.Button(RunControl::kImportList), QKeySequence(QKeySequence::Open));
  GiveKey(page.ExportButton(), QKeySequence(QKeySequence::Save));
  GiveKey(page.Button(RunControl::kStart), QKeySequence(Qt::Key_F5));
  GiveKey(page.Button(RunControl::kPause), QKeySequence(Qt::Key_F6));
  GiveKey(page.Button(RunControl::kStop), QKeySequence(Qt::Key_F7));
}

}  // namespace gui
