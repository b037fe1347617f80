// What the window shows of work going on, the keys it answers, and the rows it
// keeps from being thrown away unasked.
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "answer_next.h"
#include "app/list/list_file.h"
#include "common/encoding.h"
#include "gui/progress_status.h"
#include "gui/tray_icon.h"
#include "main_window_fixture.h"

namespace gui {
namespace {

using testing::ElementsAre;

// Builds expected strings from UTF-8 literals, so the Chinese texts compare equal to the QStrings
// the window produces.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(ProgressTextTest, SaysHowFarARunOrAScanHasGot) {
  const run::RunProgress running{.phase = run::RunPhase::kRunning,
                                 .total_items = 36,
                                 .claimed_rows = 15,
                                 .converted = 12,
                                 .succeeded = 11};
  // The expected 失败 1 is 12 converted less 11 succeeded, and claimed_rows does not appear in the
  // text.
  EXPECT_EQ(RunProgressText(running), Text("已完成 12/36  成功 11  失败 1"));
  // A stopping run still reports its counts. Only an idle run gives an empty text, even with every
  // item converted.
  EXPECT_EQ(RunProgressText({.phase = run::RunPhase::kStopping, .total_items = 2}),
            Text("已完成 0/2  成功 0  失败 0"));
  EXPECT_EQ(RunProgressText({.phase = run::RunPhase::kIdle, .total_items = 36, .converted = 36}),
            QString());
  EXPECT_EQ(ScanProgressText({.pages_done = 3, .page_total = 8, .rows_collected = 120}),
            Text("第 3/8 页  已采集 120 个"));
}

TEST(ProgressStatusTest, ShowsARunBeforeAScanAndNothingWhenIdle) {
  QStatusBar bar;
  run::RunProgress run;
  std::optional<ScanFigures> scan;
  // The status reads the run and the scan through these callbacks on each Refresh. Changing run
  // and scan below and then refreshing is how the test drives it.
  ProgressStatus status(bar, {.run = [&] { return run; }, .scan = [&] { return scan; }});
  std::vector<QString> heard;
  status.OnTextChanged([&](const QString& text) { heard.push_back(text); });
  // The bar is looked up by object name, and the dereference assumes ProgressStatus placed it on
  // the status bar.
  auto& progress_bar = *bar.findChild<QProgressBar*>(Text("进度条"));

  status.Refresh();
  EXPECT_EQ(status.Text(), QString());
  EXPECT_TRUE(progress_bar.isHidden());

  // With only a scan going, the bar shows pages done out of the page total: 3 of 8.
  scan = ScanFigures{.pages_done = 3, .page_total = 8, .rows_collected = 120};
  status.Refresh();
  EXPECT_FALSE(progress_bar.isHidden());
  EXPECT_EQ(progress_bar.value(), 3);
  EXPECT_EQ(progress_bar.maximum(), 8);

  // The run takes precedence over the scan, which is still set, so the bar switches to converted
  // out of total items: 12 of 36.
  run = {.phase = run::RunPhase::kRunning, .total_items = 36, .converted = 12, .succeeded = 11};
  status.Refresh();
  status.Refresh();  // unchanged: heard once
  EXPECT_EQ(progress_bar.value(), 12);
  EXPECT_EQ(progress_bar.maximum(), 36);

  run = {};
  scan.reset();
  status.Refresh();
  EXPECT_TRUE(progress_bar.isHidden());
  // Text changes are reported only when the text differs. The first refresh keeps the empty text
  // and the repeated run refresh is silent, so five refreshes give these three entries.
  EXPECT_THAT(heard, ElementsAre(Text("第 3/8 页  已采集 120 个"),
                                 Text("已完成 12/36  成功 11  失败 1"), QString()));
}

TEST_F(MainWindowTest, TitleAndTrayTooltipNameTheMode) {
  TrayIcon tray(*window_, [] { return true; });
  window_->OpenModePage(4);  // "店铺采集"
  EXPECT_TRUE(window_->windowTitle().endsWith(Text(" - 店铺采集")));
  // The tray tooltip is expected to follow the window title once the mode page has changed it.
  EXPECT_EQ(tray.toolTip(), window_->windowTitle());
  window_->OpenModePage(5);  // a page without a mode keeps the mode's title
  EXPECT_TRUE(window_->windowTitle().endsWith(Text(" - 店铺采集")));
}

TEST_F(MainWindowTest, MainActionsHaveKeysNamedInTheirTooltips) {
  const QList<QAction*> pages = Find<QToolBar>("工具条").actions();
  // Seven toolbar actions: the first six open pages on Ctrl+1 through Ctrl+6, and the last quits.
  ASSERT_EQ(pages.size(), 7);
  for (int n = 0; n < 6; ++n) {
    EXPECT_EQ(pages[n]->shortcut(), QKeySequence(Text("Ctrl+%1").arg(n + 1)));
  }
  EXPECT_EQ(pages[6]->shortcut(), QKeySequence(QKeySequence::Quit));
  const struct {
    const char* button;
    QKeySequence key;
  } kButtons[] = {
      {"添加到列表1", QKeySequence(QKeySequence::Open)},
      {"导出列表", QKeySequence(QKeySequence::Save)},
      {"按钮7", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
      {"开始", QKeySequence(Qt::Key_F5)},
      {"暂停按钮", QKeySequence(Qt::Key_F6)},
      {"停止按钮", QKeySequence(Qt::Key_F7)},
  };
  for (const auto& expected : kButtons) {
    SCOPED_TRACE(expected.button);
    auto& button = Find<QPushButton>(expected.button);
    EXPECT_EQ(button.shortcut(), expected.key);
    // Each tooltip must name its key as the platform writes it, so the check renders the sequence
    // with NativeText as well.
    EXPECT_TRUE(button.toolTip().contains(expected.key.toString(QKeySequence::NativeText)));
  }
  for (QAction* page : pages) {
    EXPECT_TRUE(page->toolTip().contains(page->shortcut().toString(QKeySequence::NativeText)));
  }
}

TEST_F(MainWindowTest, EnterAddsTheAddressAndDeleteRemovesTheSelection) {
  // A collection page puts the cursor in the box, its prompt ready to be typed over.
  window_->OpenModePage(4);
  auto& box = Find<QLineEdit>("编辑框1");
  // The whole prompt is selected, so the first key typed replaces it, as the x typed next shows.
  EXPECT_EQ(box.selectedText(), box.text());
  auto& add = Find<QPushButton>("添加到列表");
  QSignalSpy added(&add, &QPushButton::clicked);
  QTest::keyClicks(&box, QStringLiteral("x"));
  EXPECT_EQ(box.text(), QStringLiteral("x"));
  // Return in the box is expected to click the add button, once, as counted by the spy.
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_EQ(added.count(), 1);

  const auto file = home_.Path() / "list.txt";
  app::WriteFileBytes(file, app::FormatListFile({{"a", "", "u", "1"}, {"b", "", "v", "2"}}));
  // The next open-file prompt is answered with the written list file, so clicking the import
  // button loads its two rows without a real dialog.
  prompts_.SetNextOpenFileAnswer(common::TextFromPath(file));
  Click("添加到列表1");
  auto& list = Find<QTreeWidget>("超级列表框1");
  ASSERT_EQ(list.topLevelItemCount(), 2);
  list.setCurrentItem(list.topLevelItem(0));
  // Delete on the list removes the current row, which leaves only row b.
  QTest::keyClick(&list, Qt::Key_Delete);
  ASSERT_EQ(list.topLevelItemCount(), 1);
  EXPECT_EQ(list.topLevelItem(0)->text(0), Text("b"));

  // A key does nothing its button could not do.
  Find<QPushButton>("按钮6").setEnabled(false);
  list.setCurrentItem(list.topLevelItem(0));
  QTest::keyClick(&list, Qt::Key_Delete);
  EXPECT_EQ(list.topLevelItemCount(), 1);
}

// Ending the program throws the list away: with rows there, the confirmed
// exit offers to export them, and Cancel keeps the program going.
TEST_F(MainWindowTest, ExitWithRowsOffersToExportThemFirst) {
  const auto file = home_.Path() / "list.txt";
  app::WriteFileBytes(file, app::FormatListFile({{"a", "", "u", "1"}}));
  prompts_.SetNextOpenFileAnswer(common::TextFromPath(file));
  Click("添加到列表1");
  window_->show();

  const struct {
    app::QuestionAnswer answer;
    std::vector<int> exit_codes;
  } kAnswers[] = {{app::QuestionAnswer::kCancel, {}}, {app::QuestionAnswer::kNo, {0}}};
  for (const auto& answer : kAnswers) {
    prompts_.SetNextQuestionAnswer(answer.answer);
    // The next QDialog to open is answered by clicking its 确 定 button, which confirms the exit so
    // that the question about the rows is reached.
    AnswerNext<QDialog>([](QDialog& dialog) {
      QTest::mouseClick(dialog.findChild<QPushButton*>(Text("确 定")), Qt::LeftButton);
    });
    window_->AskExit();
    EXPECT_EQ(exit_codes_, answer.exit_codes);
  }
  // One question per exit attempt: two attempts, two questions.
  EXPECT_EQ(prompts_.Questions().size(), 2u);
}

}  // namespace
}  // namespace gui
