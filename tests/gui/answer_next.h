#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

namespace gui {

// Answers the next modal box or dialog as soon as it is open, the way a user would.
template <typename Box>
void AnswerNext(std::function<void(Box&)> answer) {
  QTimer::singleShot(0, qApp, [answer] {
    auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr) << "no modal box open";
    answer(*box);
  });
}

}  // namespace gui
