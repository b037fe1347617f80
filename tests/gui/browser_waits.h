#pragma once

#include <stdexcept>

#include <gtest/gtest.h>

#include <QString>
#include <QUrl>
#include <QVariant>

#include "gui/browser_collect_window.h"

class QWebEngineView;

namespace gui {

// The browser window's control of that design name; fails the test when missing.
template <typename Widget>
Widget& BrowserControl(const BrowserCollectWindow& browser, const char* name) {
  auto* found = browser.findChild<Widget*>(QString::fromUtf8(name));
  if (found == nullptr) {
    ADD_FAILURE() << "no browser control " << name;
    throw std::runtime_error(name);
  }
  return *found;
}

// Waits for the browser, each for at most a minute, keeping the window answering.

// What a script run in the page gave; an invalid QVariant when nothing came.
QVariant AnswerOf(QWebEngineView& view, const QString& script);

// Whether `script` came to give `expected` before the minute was over; it is
// asked again as each answer comes.
bool AwaitAnswer(QWebEngineView& view, const QString& script, const QVariant& expected);

// Clicks the browser's button and waits until the window is free again
// ("取消" off); the status line then.
QString PressInBrowser(BrowserCollectWindow& browser, const char* button);

// Shows `html` as the page of `base`; false when it did not load.
bool ShowHtml(QWebEngineView& view, const QString& html, const QUrl& base);

}  // namespace gui
