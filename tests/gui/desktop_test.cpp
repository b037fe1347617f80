/*
 * Starts the whole desktop program through Desktop::Start over a temporary data directory, with
 * prompts answered and shell calls recorded by headless adapters. The tests check start-up:
 * credential loading and its messages, the upgrade notice, settings shown in the main window, the
 * offer to go on with an unfinished run, and the tray icon. DesktopTest writes the credentials
 * file text and passes the desktop folder, which here is the same temp folder. It also passes an
 * exit callback that records codes instead of ending the process.
 */
#include "gui/desktop.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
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
#include "convert/package_columns.h"
#include "gui/gbk_qstring.h"
#include "gui/main_window.h"
#include "run/run_journal.h"
#include "temp_folder.h"

using namespace common::literals;

namespace gui {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class DesktopTest : public testing::Test {
 protected:
  // A comment line, then each pair as "key0000" plus i, giving an 8-character key, and 31 's' plus
  // i, giving a 32-character secret. These lengths hold for i below 10; for example, i=2 gives
  // "key00002" and "sss…s2".
  static std::string Pairs(int pairs) {
    std::string text = "# provisioned for the test\n";
    for (int i = 0; i < pairs; ++i) {
      text += "key0000" + std::to_string(i) + " " + std::string(31, 's') + std::to_string(i) + "\n";
    }
    return text;
  }

  // Start-up over a credentials file with the text, or without the file.
  std::unique_ptr<Desktop> StartWith(std::optional<std::string> credentials) {
    // The options folder is made first. The credentials file is written only when text is given,
    // so nullopt leaves no file.
    std::filesystem::create_directories(files_.options_folder);
    if (credentials) app::WriteFileBytes(files_.credentials_file, *credentials);
    // Start returns nullptr when it refuses to start, which the credential cases expect.
    return Desktop::Start({
        .files = files_,
        .prompts = prompts_,
        .shell = shell_,
        .desktop_folder = [this] { return home_.Path(); },
        .exit = [this](int code) { exit_codes_.push_back(code); },
        .tray_available = [] { return true; },
    });
  }

  std::unique_ptr<Desktop> StartWithPairs(int pairs) { return StartWith(Pairs(pairs)); }

  app::TempFolder home_;
  // home_ is declared before files_, so home_ exists when its path is taken here.
  const app::DataFiles files_ = app::DataFilesIn(home_.Path());
  app::HeadlessPrompts prompts_;
  app::HeadlessShell shell_;
  std::vector<int> exit_codes_;
};

TEST_F(DesktopTest, WithoutCredentialsTheUserIsToldWhyAndWhereAndNothingStarts) {
  const std::string file = common::TextFromPath(files_.credentials_file);
  const struct {
    const char* name;
    std::optional<std::string> credentials;
    std::string reason;
  } kCases[] = {
      {"no file", std::nullopt, file + " 读取失败"_gbk},
      {"comments only", Pairs(0), file + " 中没有一对key和secret"_gbk},
      {"no good line", "# pairs\nkey00000 " + std::string(31, 's') + "\n",
       file + " 第2行不是一对8个字符的key和32个字符的secret，已跳过"_gbk},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Prompts and the file are reset for each case, so each sees only its own message and the
    // no-file case finds no file left from the case before.
    prompts_ = {};
    std::filesystem::remove(files_.credentials_file);
    EXPECT_EQ(StartWith(c.credentials), nullptr);
    // The message has three lines: the general failure text, the specific reason, then the data
    // folder path.
    const std::string expected = app::CredentialsFailedMessage() + "\n" + c.reason + "\n" +
                                 "数据文件夹："_gbk + common::TextFromPath(home_.Path());
    EXPECT_THAT(prompts_.Messages(), ElementsAre(app::ShownMessage{expected, "提示"_gbk}));
  }
}

TEST_F(DesktopTest, SkippedCredentialLinesAreLoggedByNumber) {
  const auto desktop = StartWith(Pairs(1) + "key0000x tooshort\n");
  ASSERT_NE(desktop, nullptr);
  const QString log =
      desktop->Window().findChild<QPlainTextEdit*>(QString::fromUtf8("编辑框2"))->toPlainText();
  const std::string skipped = common::TextFromPath(files_.credentials_file) +
                              " 第3行不是一对8个字符的key和32个字符的secret，已跳过"_gbk;
  EXPECT_TRUE(log.contains(QStringFromGbk(skipped))) << log.toStdString();
  // Neither half of the bad line may appear in the log; only the line number is reported.
  for (const char* bytes : {"key0000x", "tooshort"}) {
    EXPECT_FALSE(log.contains(QString::fromLatin1(bytes))) << log.toStdString();
  }
}

TEST_F(DesktopTest, StartsWithTheSettingsLoadedAndTellsOfAnUpgradeOnlyForThreePairs) {
  // Only exactly three pairs bring the upgrade message; 1 and 4 pairs show nothing.
  for (const int pairs : {1, 3, 4}) {
    SCOPED_TRACE(pairs);
    prompts_ = {};
    const auto desktop = StartWithPairs(pairs);
    ASSERT_NE(desktop, nullptr);
    MainWindow& window = desktop->Window();
    EXPECT_TRUE(window.isVisible());
    // 选择框6 and 单选框2 are expected to be checked after start-up loads the settings.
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

// A run of two items cut off with both converted: nothing is left to ask the
// item service for, so the run ends at once when it goes on.
TEST_F(DesktopTest, UnfinishedRunIsOfferedAtStart) {
  // The journal lies beside the package with ".journal" appended. The image is written to disk
  // with 3 bytes, matching the size the journal records.
  const auto files = app::DataFilesIn(home_.Path());
  const std::filesystem::path package = home_.Path() / "out" / "items.csv";
  const std::filesystem::path journal = package.string() + ".journal";
  const std::filesystem::path image = home_.Path() / "out" / "items" / "a.tbi";
  std::filesystem::create_directories(image.parent_path());
  std::filesystem::create_directories(files.options_folder);
  app::WriteFileBytes(image, "abc");
  const std::vector<run::JournalImage> images = {{.path = common::TextFromPath(image), .size = 3}};
  // Each pass writes the journal and note afresh, since both answers end with them removed.
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    prompts_ = {};
    {
      run::RunJournal writer;
      ASSERT_EQ(writer.Create(journal, {.package_path = common::TextFromPath(package),
                                        .package_format = app::PackageFormat::k5X,
                                        .rows = {{"A", "1.00", "", "1"}, {"B", "2.00", "", "2"}}}),
                std::nullopt);
      // Position 2 is appended before position 1, so 2 of 2 rows are done and the finished package
      // holds B then A.
      ASSERT_EQ(
          writer.Append({.position = 2, .item_id = "2", .row = "|*|B|*|\r\n", .images = images}),
          std::nullopt);
      ASSERT_EQ(
          writer.Append({.position = 1, .item_id = "1", .row = "|*|A|*|\r\n", .images = images}),
          std::nullopt);
    }
    // The note in the state folder names the journal that start-up finds and offers to go on with.
    const std::filesystem::path note = run::JournalNoteFile(files.state_folder, "itempack");
    ASSERT_EQ(run::NoteJournal(note, journal), std::nullopt);
    prompts_.SetNextQuestionAnswer(yes ? app::QuestionAnswer::kYes : app::QuestionAnswer::kNo);

    const auto desktop = StartWithPairs(1);

    ASSERT_NE(desktop, nullptr);
    EXPECT_THAT(prompts_.Questions(),
                ElementsAre(app::ShownMessage{"上次生成数据包未完成（已完成 2/2），是否继续？"_gbk,
                                              "提示"_gbk}));
    // Finishing runs on a worker, so the test waits, for up to 30 seconds, until both journal and
    // note are gone.
    if (yes) {
      // The window's calls of the finishing worker run while it waits.
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return !std::filesystem::exists(journal) && !std::filesystem::exists(note); },
          30000));
      // The header for the journal's format, then each row in the order it was appended.
      EXPECT_EQ(app::ReadFileBytes(package),
                convert::PackageHeader(app::PackageFormat::k5X) + "\"B\"\r\n\"A\"\r\n");
    } else {
      // Declining discards the journal and makes no package.
      EXPECT_FALSE(std::filesystem::exists(journal));
      EXPECT_FALSE(std::filesystem::exists(package));
    }
    EXPECT_FALSE(std::filesystem::exists(note));
    // The image files are kept whichever answer is given.
    EXPECT_TRUE(std::filesystem::exists(image));
    // Removed so the next pass starts without a package.
    std::filesystem::remove(package);
  }
}

TEST_F(DesktopTest, TrayBringsTheWindowBackAndOffersTheExit) {
  const auto desktop = StartWithPairs(1);
  ASSERT_NE(desktop, nullptr);
  MainWindow& window = desktop->Window();
  auto* tray = window.findChild<QSystemTrayIcon*>();
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->toolTip(), window.windowTitle());

  // Closing hides the window without ending the program. A context activation leaves it hidden,
  // while a double-click brings it back.
  window.close();
  EXPECT_TRUE(window.isHidden());
  emit tray->activated(QSystemTrayIcon::Context);
  EXPECT_TRUE(window.isHidden());
  emit tray->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(window.isVisible());

  ASSERT_NE(tray->contextMenu(), nullptr);
  EXPECT_EQ(tray->contextMenu()->objectName(), QString::fromUtf8("系统菜单"));
  const auto actions = tray->contextMenu()->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions.back()->text(), QString::fromUtf8("退出程序"));
  // The lambda clicks the dialog's "确 定" button; the exit action is expected to ask first and then
  // exit with code 0.
  AnswerNext<QDialog>([](QDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromUtf8("确 定")), Qt::LeftButton);
  });
  actions.back()->trigger();
  EXPECT_THAT(exit_codes_, ElementsAre(0));
}

}  // namespace
}  // namespace gui
