/*
 * Checks that ShowAndRaise makes a window visible and active, and undoes minimising while keeping
 * a maximised state beneath it. It does this for a hidden window, a minimised one and one
 * minimised from maximised.
 */
#include "gui/show_and_raise.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

namespace gui {
namespace {

TEST(ShowAndRaiseTest, BringsTheWindowBackAsItWasBeforeItWent) {
  const struct {
    const char* name;
    Qt::WindowStates before;
    bool hidden;
    Qt::WindowStates after;
  } kCases[] = {
      {"in the tray", Qt::WindowNoState, true, Qt::WindowNoState},
      {"minimised", Qt::WindowMinimized, false, Qt::WindowNoState},
      {"minimised from maximised", Qt::WindowMinimized | Qt::WindowMaximized, false,
       Qt::WindowMaximized},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.setWindowState(c.before);
    window.setVisible(!c.hidden);

    ShowAndRaise(window);

    EXPECT_TRUE(window.isVisible());
    // Only the minimised and maximised bits are compared, so other state flags such as active
    // cannot change the outcome.
    EXPECT_EQ(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), c.after);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
}

}  // namespace
}  // namespace gui
