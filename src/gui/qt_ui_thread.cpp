#include "gui/qt_ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace gui {

QtUiThread::QtUiThread(QObject& context) : context_(context) {}

void QtUiThread::Invoke(const std::function<void()>& fn) {
  if (IsWindowThread()) {
    fn();
    return;
  }
  QMetaObject::invokeMethod(
      &context_, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
}

void QtUiThread::ProcessPendingEvents() {
  if (IsWindowThread()) QCoreApplication::processEvents();
}

bool QtUiThread::IsWindowThread() const { return QThread::currentThread() == context_.thread(); }

}  // namespace gui
