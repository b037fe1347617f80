#pragma once

#include <functional>

#include "common/ui_thread.h"

class QObject;

namespace gui {

// The window thread is Qt's GUI thread: calls from other threads are queued
// onto it through the context object, which must live on that thread and
// outlive every caller.
class QtUiThread final : public common::UiThread {
 public:
  explicit QtUiThread(QObject& context);

  void Invoke(const std::function<void()>& fn) override;
  void ProcessPendingEvents() override;
  bool IsWindowThread() const override;

 private:
  QObject& context_;
};

}  // namespace gui
