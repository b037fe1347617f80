/*
 * Waits on the browser window's page while the Qt event loop keeps running, each wait giving up
 * after a minute. AnswerOf runs a script once and waits for its result. AwaitAnswer runs the
 * script again from each result's callback until one equals the expected value. PressInBrowser
 * clicks a button and waits for "取消" to go off, and ShowHtml loads HTML and waits for
 * loadFinished.
 */
#include "browser_waits.h"

#include <memory>
#include <optional>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace gui {
namespace {

constexpr int kBoundMs = 60'000;

}  // namespace

QVariant AnswerOf(QWebEngineView& view, const QString& script) {
  // Shared: an answer that comes after the wait gave up has somewhere to go.
  auto answer = std::make_shared<std::optional<QVariant>>();
  view.page()->runJavaScript(script, [answer](const QVariant& given) { *answer = given; });
  if (!QTest::qWaitFor([&] { return answer->has_value(); }, kBoundMs)) return {};
  return **answer;
}

bool AwaitAnswer(QWebEngineView& view, const QString& script, const QVariant& expected) {
  // Asks again as each answer comes, until one matches or the wait is over.
  struct Asking : std::enable_shared_from_this<Asking> {
    QPointer<QWebEngineView> view;
    QString script;
    QVariant expected;
    bool matched = false;
    bool over = false;

    void Ask() {
      view->page()->runJavaScript(script, [self = shared_from_this()](const QVariant& given) {
        if (self->over || self->view == nullptr) return;
        if (given == self->expected) {
          self->matched = true;
        } else {
          self->Ask();
        }
      });
    }
  };
  auto asking = std::make_shared<Asking>();
  asking->view = &view;
  asking->script = script;
  asking->expected = expected;
  asking->Ask();
  const bool matched = QTest::qWaitFor([&] { return asking->matched; }, kBoundMs);
  asking->over = true;
  return matched;
}

QString PressInBrowser(BrowserCollectWindow& browser, const char* button) {
  QTest::mouseClick(&BrowserControl<QPushButton>(browser, button), Qt::LeftButton);
  auto& cancel = BrowserControl<QPushButton>(browser, "取消");
  // A press that never frees the window fails the test but still returns the status.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !cancel.isEnabled(); }, kBoundMs)) << button;
  return BrowserControl<QLabel>(browser, "状态").text();
}

bool ShowHtml(QWebEngineView& view, const QString& html, const QUrl& base) {
  // The spy is made before setHtml so a load that finishes at once is still seen.
  QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
  view.setHtml(html, base);
  return loaded.wait(kBoundMs) && loaded.front().front().toBool();
}

}  // namespace gui
