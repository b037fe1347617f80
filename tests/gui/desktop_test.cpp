#include "gui/desktop.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTest>

#include "answer_next.h"
#include "app/ports/headless_prompts.h"
#include "app/ports/headless_shell.h"
#include "app/settings/credential_list.h"
#include "app/settings/data_directory.h"
#include "common/encoding.h"
#include "gui/main_window.h"
#include "temp_folder.h"

using namespace common::literals;

namespace gui {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class DesktopTest : public testing::Test {
 protected:
  std::unique_ptr<Desktop> StartWithPairs(int pairs) {
    std::string text = "# provisioned for the test\n";
    for (int i = 0; i < pairs; ++i) {
      text += "key0000" + std::to_string(i) + " " + std::string(31, 's') + std::to_string(i) + "\n";
    }
    const auto files = app::DataFilesIn(home_.Path());
    std::filesystem::create_directories(files.options_folder);
    app::WriteFileBytes(files.credentials_file, text);
    return Desktop::Start({
        .data_directory = home_.Path(),
        .prompts = prompts_,
        .shell = shell_,
        .desktop_folder = [this] { return home_.Path(); },
        .exit = [this](int code) { exit_codes_.push_back(code); },
    });
  }

  app::TempFolder home_;
  app::HeadlessPrompts prompts_;
  app::HeadlessShell shell_;
  std::vector<int> exit_codes_;
};

TEST_F(DesktopTest, WithoutCredentialsTheUserIsToldAndNothingStarts) {
  EXPECT_EQ(StartWithPairs(0), nullptr);
  EXPECT_THAT(prompts_.Messages(),
              ElementsAre(app::ShownMessage{app::CredentialsFailedMessage(), "提示"_gbk}));
}

TEST_F(DesktopTest, StartsWithTheSettingsLoadedAndTellsOfAnUpgradeOnlyForThreePairs) {
  for (const int pairs : {1, 3, 4}) {
    SCOPED_TRACE(pairs);
    prompts_ = {};
    const auto desktop = StartWithPairs(pairs);
    ASSERT_NE(desktop, nullptr);
    MainWindow& window = desktop->Window();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.findChild<QCheckBox*>(QString::fromUtf8("选择框6"))->isChecked());
    EXPECT_TRUE(window.findChild<QRadioButton*>(QString::fromUtf8("单选框2"))->isChecked());
    if (pairs == 3) {
      EXPECT_THAT(prompts_.Messages(),
                  ElementsAre(app::ShownMessage{app::UpgradeMessage(), "提示"_gbk}));
    } else {
      EXPECT_THAT(prompts_.Messages(), IsEmpty());
    }
  }
}

TEST_F(DesktopTest, TrayBringsTheWindowBackAndOffersTheExit) {
  const auto desktop = StartWithPairs(1);
  ASSERT_NE(desktop, nullptr);
  MainWindow& window = desktop->Window();
  auto* tray = window.findChild<QSystemTrayIcon*>();
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->toolTip(), window.windowTitle());

  window.close();
  EXPECT_TRUE(window.isHidden());
  emit tray->activated(QSystemTrayIcon::Context);
  EXPECT_TRUE(window.isHidden());
  emit tray->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(window.isVisible());

  ASSERT_NE(tray->contextMenu(), nullptr);
  EXPECT_EQ(tray->contextMenu()->objectName(), QString::fromUtf8("系统菜单"));
  const auto actions = tray->contextMenu()->actions();
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions.front()->text(), QString::fromUtf8("退出程序"));
  AnswerNext<QDialog>([](QDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromUtf8("确 定")), Qt::LeftButton);
  });
  actions.front()->trigger();
  EXPECT_THAT(exit_codes_, ElementsAre(0));
}

}  // namespace
}  // namespace gui
