#include "gui/qt_ui_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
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

// The calls other threads queued, and painting; the user's clicks wait, so no
// button handler runs inside another that is waiting for its threads.
void QtUiThread::ProcessPendingEvents() {
  if (IsWindowThread()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool QtUiThread::IsWindowThread() const { return QThread::currentThread() == context_.thread(); }

}  // namespace gui
