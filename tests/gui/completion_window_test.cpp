/*
 * Drives a CompletionWindow over a headless shell and checks what it shows for each
 * run::Completion it is opened with, and what its buttons ask the shell to open. Numbers builds
 * the counts with the package marked written; NotWritten and WithRules adjust one, turning UTF-8
 * text into GBK as the window's input expects. Each test reuses one window across several Open
 * calls, so the cases also check that nothing from an earlier run is left behind. This covers
 * notes, the list of failed items and the package-check dialog.
 */
#include "gui/completion_window.h"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/ports/headless_shell.h"
#include "common/encoding.h"
#include "convert/item_failure.h"
#include "temp_folder.h"

using namespace common::literals;

namespace gui {
namespace {

using testing::ElementsAre;

// Every count is taken as given; not_tried defaults to 0, and package_written is always set, so no
// write-failure note shows.
run::Completion Numbers(int total, int succeeded, int failed, int not_tried = 0) {
  run::Completion completion;
  completion.total_items = total;
  completion.succeeded = succeeded;
  completion.failed = failed;
  completion.not_tried = not_tried;
  completion.package_written = true;
  return completion;
}

// All items count as succeeded and none as failed, so only the write-failure note sets this apart
// from a clean run; why is stored in GBK.
run::Completion NotWritten(int total, const char* why) {
  run::Completion completion = Numbers(total, total, 0);
  completion.package_written = false;
  completion.write_failure = common::Utf8ToGbk(why);
  return completion;
}

// Appends each line in order, converted to GBK; the "rules applied" case expects the window to
// list them under a heading, one per line.
run::Completion WithRules(run::Completion completion, std::vector<const char*> lines) {
  for (const char* line : lines) completion.applied_rules.push_back(common::Utf8ToGbk(line));
  return completion;
}

TEST(CompletionWindowTest, ShowsTheNumbersAndOpensFolderAndHelp) {
  app::HeadlessShell shell;
  // The second address is opened only from the failure list's help button; the first is opened
  // from a button of the window itself.
  CompletionWindow window(shell, {"http://help/upload", "http://help/failure"});
  // findChild searches all descendants, so it also reaches widgets inside dialogs the window owns.
  const auto find = [&](const char* name) {
    return window.findChild<QWidget*>(QString::fromUtf8(name));
  };
  // Each case gives the three count labels in the order of kLabels below, whether the failed-items
  // button shows, and the three notes in the order of kNotes.
  const struct {
    const char* name;
    run::Completion completion;
    const char* labels[3];
    bool failure_button;
    const char* notes[3];  // "未完成标签", "未写成标签", "已应用规则标签"; empty: hidden
  } kCases[] = {
      {"all succeeded",
       Numbers(3, 3, 0),
       {"下载总数： 3", "成功下载： 3", "下载失败： 0"},
       false,
       {"", "", ""}},
      {"one failed",
       Numbers(3, 2, 1),
       {"下载总数： 3", "成功下载： 2", "下载失败： 1"},
       true,
       {"", "", ""}},
      {"stopped",
       Numbers(10, 3, 0, 7),
       {"下载总数： 10", "成功下载： 3", "下载失败： 0"},
       false,
       {"未完成： 7", "", ""}},
      {"package not written",
       NotWritten(2, "disk full"),
       {"下载总数： 2", "成功下载： 2", "下载失败： 0"},
       false,
       {"", "数据包没有写成：disk full", ""}},
      {"rules applied",
       WithRules(Numbers(3, 3, 0), {"价格规则：原价 × 1.2 + 3，尾数取 .9", "下载原图"}),
       {"下载总数： 3", "成功下载： 3", "下载失败： 0"},
       false,
       {"", "", "已应用规则：\n价格规则：原价 × 1.2 + 3，尾数取 .9\n下载原图"}},
      // The window opened again for a run without rules says nothing of the last one's.
      {"no rules after a run with rules",
       Numbers(3, 3, 0),
       {"下载总数： 3", "成功下载： 3", "下载失败： 0"},
       false,
       {"", "", ""}},
  };
  // Cases run in order on the same window, so the last case, which has no rules, follows one with
  // rules and checks that the rules note is hidden again.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    window.Open(c.completion);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    // The names do not follow the count order: 透明标签4 holds the total, 透明标签2 the succeeded count
    // and 透明标签3 the failed count.
    const char* kLabels[] = {"透明标签4", "透明标签2", "透明标签3"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(static_cast<QLabel*>(find(kLabels[i]))->text(), QString::fromUtf8(c.labels[i]));
    }
    // The failed-items button is expected only when failed is above zero; the stopped case has 7
    // not tried but 0 failed and keeps it hidden.
    EXPECT_EQ(find("按钮1")->isVisible(), c.failure_button);
    const char* kNotes[] = {"未完成标签", "未写成标签", "已应用规则标签"};
    for (int i = 0; i < 3; ++i) {
      const auto* note = static_cast<QLabel*>(find(kNotes[i]));
      // An empty expected note means the label must be hidden. A non-empty note must be visible
      // and match exactly, and its bottom edge must lie within the window's height, so a long note
      // such as the rules list is not cut off.
      EXPECT_EQ(note->isVisible(), *c.notes[i] != '\0');
      if (*c.notes[i] != '\0') {
        EXPECT_EQ(note->text(), QString::fromUtf8(c.notes[i]));
        EXPECT_LE(note->geometry().bottom(), window.height());  // inside the window
      }
    }
  }

  // One failure, so the failed-items button is visible for the clicks below.
  auto failed = Numbers(1, 0, 1);
  // output_folder is GBK text; the shell is expected to receive it back as a UTF-8 path.
  failed.output_folder = "/tmp/数据包/"_gbk;
  window.Open(failed);
  // Of 按钮2 and 按钮3, one opens the output folder and the other the upload help; 按钮1 opens the
  // failure list, whose help button is clicked next.
  for (const char* button : {"按钮2", "按钮3", "按钮1"}) {
    QTest::mouseClick(find(button), Qt::LeftButton);
  }
  // The failure help page is one step further, from the list of failed items.
  QTest::mouseClick(window.findChild<QWidget*>(QString::fromUtf8("失败帮助按钮")), Qt::LeftButton);
  // Exactly one folder and two addresses, in click order: each click reaches the shell once.
  EXPECT_THAT(shell.OpenedFiles(), ElementsAre(std::filesystem::path(u8"/tmp/数据包/")));
  EXPECT_THAT(shell.OpenedAddresses(), ElementsAre("http://help/upload", "http://help/failure"));
}

// The title is converted to GBK, while item_id is used as given.
run::FailedItem Failed(int row, const char* id, const char* title, convert::ItemFailure failure) {
  return {
      .row = row, .item_id = id, .title = common::Utf8ToGbk(title), .failure = std::move(failure)};
}

// What the table shows, row by row, as the seller reads it (UTF-8).
std::vector<std::vector<std::string>> TableText(const QTableWidget& table) {
  // Row 0 holds the header texts and each later row holds one table row. Every cell, even an empty
  // title's, is expected to hold an item.
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> header;
  for (int column = 0; column < table.columnCount(); ++column) {
    header.push_back(table.horizontalHeaderItem(column)->text().toStdString());
  }
  rows.push_back(std::move(header));
  for (int row = 0; row < table.rowCount(); ++row) {
    std::vector<std::string> cells;
    for (int column = 0; column < table.columnCount(); ++column) {
      cells.push_back(table.item(row, column)->text().toStdString());
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

TEST(CompletionWindowTest, FailureButtonListsTheFailedItemsOfTheRunShown) {
  app::HeadlessShell shell;
  CompletionWindow window(shell, {"http://help/upload", "http://help/failure"});
  // 12 items: 9 succeeded, 2 failed and 1 not tried. failed_items holds all three, with the one
  // not tried carried as a stopped failure.
  run::Completion first = Numbers(12, 9, 2, 1);
  first.failed_items = {
      Failed(2, "599000000007", "韩版 真皮手提包",
             {convert::ItemFailureKind::kServiceRefused,
              common::Utf8ToGbk("商品服务拒绝：7 App Call Limited "
                                "(accesscontrol.limited-by-app-access-count)")}),
      Failed(10, "599000000101", "纯棉袜子",
             {convert::ItemFailureKind::kNetwork,
              common::Utf8ToGbk("网络错误：connection refused by 127.0.0.1:1")}),
      Failed(11, "599000000102", "连衣裙", convert::StoppedBeforeTriedFailure()),
  };
  run::Completion second = Numbers(1, 0, 1);
  second.failed_items = {Failed(1, "1", "", convert::NoTitleFailure())};

  window.Open(first);
  QTest::mouseClick(window.findChild<QWidget*>(QString::fromUtf8("按钮1")), Qt::LeftButton);
  // The list is a modeless child dialog found by object name; its table object is looked up once
  // and read again after the second run.
  auto* list = window.findChild<QDialog*>(QString::fromUtf8("FailureListWindow"));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_FALSE(list->isModal());
  const auto* table = list->findChild<QTableWidget*>(QString::fromUtf8("失败列表"));
  ASSERT_NE(table, nullptr);
  // The reason column holds the short name of the failure kind and the detail column the full
  // message; the stopped item's detail comes from StoppedBeforeTriedFailure.
  EXPECT_EQ(TableText(*table),
            (std::vector<std::vector<std::string>>{
                {"行", "宝贝ID", "宝贝名", "原因", "详情"},
                {"2", "599000000007", "韩版 真皮手提包", "商品服务拒绝",
                 "商品服务拒绝：7 App Call Limited (accesscontrol.limited-by-app-access-count)"},
                {"10", "599000000101", "纯棉袜子", "网络错误",
                 "网络错误：connection refused by 127.0.0.1:1"},
                {"11", "599000000102", "连衣裙", "已停止", "已停止：停止时还没有开始"},
            }));
  // One count per reason kind present, joined by four spaces.
  EXPECT_EQ(list->findChild<QLabel*>(QString::fromUtf8("失败原因统计"))->text(),
            QString::fromUtf8("商品服务拒绝： 1    网络错误： 1    已停止： 1"));

  // The next run's window closes the list of the last; its button shows its own items.
  window.Open(second);
  EXPECT_FALSE(list->isVisible());
  QTest::mouseClick(window.findChild<QWidget*>(QString::fromUtf8("按钮1")), Qt::LeftButton);
  EXPECT_EQ(TableText(*table), (std::vector<std::vector<std::string>>{
                                   {"行", "宝贝ID", "宝贝名", "原因", "详情"},
                                   {"1", "1", "", "标题为空", "宝贝标题清理后为空"},
                               }));
  // Only the failure page is recorded, since this test never clicks the window's own help button.
  QTest::mouseClick(list->findChild<QWidget*>(QString::fromUtf8("失败帮助按钮")), Qt::LeftButton);
  EXPECT_THAT(shell.OpenedAddresses(), ElementsAre("http://help/failure"));
}

// "校验数据包" checks the package the completion names, and is there only
// when a package was written.
TEST(CompletionWindowTest, CheckButtonShowsWhatTheCheckFindsInTheWrittenPackage) {
  app::HeadlessShell shell;
  CompletionWindow window(shell, {"http://help/upload", "http://help/failure"});
  app::TempFolder folder;
  const auto package = folder.Path() / "items.csv";
  // Content that is no package, so the check is expected to report one problem, in row 1.
  app::WriteFileBytes(package, "not a package\r\n");
  run::Completion written = Numbers(1, 1, 0);
  // package_path carries GBK text made from the path, as a completion holds it.
  written.package_path = common::TextFromPath(package);
  window.Open(written);
  auto* check_button = window.findChild<QWidget*>(QString::fromUtf8("校验按钮"));
  ASSERT_NE(check_button, nullptr);
  ASSERT_TRUE(check_button->isVisible());
  QTest::mouseClick(check_button, Qt::LeftButton);

  // The check dialog is a child of the completion window, found by object name.
  auto* check_window = window.findChild<QDialog*>(QString::fromUtf8("PackageCheckWindow"));
  ASSERT_NE(check_window, nullptr);
  EXPECT_TRUE(check_window->isVisible());
  const auto* summary = check_window->findChild<QLabel*>(QString::fromUtf8("校验结果"));
  // Only the end of the summary and the "row 1: " start of the problem are fixed; the rest of each
  // text is left to the check.
  EXPECT_TRUE(summary->text().endsWith(QString::fromUtf8("1 problem in 1 row")))
      << summary->text().toStdString();
  const auto* problems = check_window->findChild<QListWidget*>(QString::fromUtf8("问题列表"));
  ASSERT_EQ(problems->count(), 1);
  EXPECT_TRUE(problems->item(0)->text().startsWith(QString::fromUtf8("row 1: ")))
      << problems->item(0)->text().toStdString();

  // For a run whose package was not written, the check button hides and the open check window
  // closes, since it showed the last run's package.
  window.Open(NotWritten(1, "disk full"));
  EXPECT_FALSE(check_button->isVisible());
  EXPECT_FALSE(check_window->isVisible()) << "it named the last run's package";
}

}  // namespace
}  // namespace gui
