#include "gui/completion_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/headless_shell.h"
#include "common/encoding.h"

namespace gui {
namespace {

using testing::ElementsAre;

run::Completion Numbers(int total, int succeeded, int failed) {
  run::Completion completion;
  completion.total_items = total;
  completion.succeeded = succeeded;
  completion.failed = failed;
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
  } kCases[] = {
      {"all succeeded", Numbers(3, 3, 0), {"下载总数： 3", "成功下载： 3", "下载失败： 0"}, false},
      {"one failed", Numbers(3, 2, 1), {"下载总数： 3", "成功下载： 2", "下载失败： 1"}, true},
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
  }

  auto failed = Numbers(1, 0, 1);
  failed.output_folder = common::Gbk("/tmp/数据包/");
  window.Open(failed);
  for (const char* button : {"按钮2", "按钮3", "按钮1"}) {
    QTest::mouseClick(find(button), Qt::LeftButton);
  }
  EXPECT_THAT(shell.OpenedFiles(), ElementsAre(std::filesystem::path(u8"/tmp/数据包/")));
  EXPECT_THAT(shell.OpenedAddresses(), ElementsAre("http://help/upload", "http://help/failure"));
}

}  // namespace
}  // namespace gui
