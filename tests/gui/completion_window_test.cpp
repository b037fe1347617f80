#include "gui/completion_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/ports/headless_shell.h"
#include "common/encoding.h"

using namespace common::literals;

namespace gui {
namespace {

using testing::ElementsAre;

run::Completion Numbers(int total, int succeeded, int failed, int not_tried = 0) {
  run::Completion completion;
  completion.total_items = total;
  completion.succeeded = succeeded;
  completion.failed = failed;
  completion.not_tried = not_tried;
  completion.package_written = true;
  return completion;
}

run::Completion NotWritten(int total, const char* why) {
  run::Completion completion = Numbers(total, total, 0);
  completion.package_written = false;
  completion.write_failure = common::Utf8ToGbk(why);
  return completion;
}

TEST(CompletionWindowTest, ShowsTheNumbersAndOpensFolderAndHelp) {
  app::HeadlessShell shell;
  CompletionWindow window(shell, {"http://help/upload", "http://help/failure"});
  const auto find = [&](const char* name) {
    return window.findChild<QWidget*>(QString::fromUtf8(name));
  };
  const struct {
    const char* name;
    run::Completion completion;
    const char* labels[3];
    bool failure_button;
    const char* notes[2];  // "未完成标签", "未写成标签"; empty: hidden
  } kCases[] = {
      {"all succeeded",
       Numbers(3, 3, 0),
       {"下载总数： 3", "成功下载： 3", "下载失败： 0"},
       false,
       {"", ""}},
      {"one failed",
       Numbers(3, 2, 1),
       {"下载总数： 3", "成功下载： 2", "下载失败： 1"},
       true,
       {"", ""}},
      {"stopped",
       Numbers(10, 3, 0, 7),
       {"下载总数： 10", "成功下载： 3", "下载失败： 0"},
       false,
       {"未完成： 7", ""}},
      {"package not written",
       NotWritten(2, "disk full"),
       {"下载总数： 2", "成功下载： 2", "下载失败： 0"},
       false,
       {"", "数据包没有写成：disk full"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    window.Open(c.completion);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    const char* kLabels[] = {"透明标签4", "透明标签2", "透明标签3"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(static_cast<QLabel*>(find(kLabels[i]))->text(), QString::fromUtf8(c.labels[i]));
    }
    EXPECT_EQ(find("按钮1")->isVisible(), c.failure_button);
    const char* kNotes[] = {"未完成标签", "未写成标签"};
    for (int i = 0; i < 2; ++i) {
      const auto* note = static_cast<QLabel*>(find(kNotes[i]));
      EXPECT_EQ(note->isVisible(), *c.notes[i] != '\0');
      if (*c.notes[i] != '\0') {
        EXPECT_EQ(note->text(), QString::fromUtf8(c.notes[i]));
        EXPECT_LE(note->geometry().bottom(), window.height());  // inside the window
      }
    }
  }

  auto failed = Numbers(1, 0, 1);
  failed.output_folder = "/tmp/数据包/"_gbk;
  window.Open(failed);
  for (const char* button : {"按钮2", "按钮3", "按钮1"}) {
    QTest::mouseClick(find(button), Qt::LeftButton);
  }
  EXPECT_THAT(shell.OpenedFiles(), ElementsAre(std::filesystem::path(u8"/tmp/数据包/")));
  EXPECT_THAT(shell.OpenedAddresses(), ElementsAre("http://help/upload", "http://help/failure"));
}

}  // namespace
}  // namespace gui
