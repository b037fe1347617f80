/*
 * Tests QtPrompts, which turns GBK text into message boxes, questions and file dialogs and returns
 * the answer. Each test queues a handler with AnswerNext for the next box or dialog of a given
 * type, makes the call that opens it, then checks what the handler saw and what the call returned.
 * It covers titles and texts, button-to-answer mapping, filters and default extensions, Chinese
 * captions, parenting once a window is set, and the folder a file dialog opens in.
 */
#include "gui/qt_prompts.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "answer_next.h"
#include "common/encoding.h"
#include "gui/gbk_qstring.h"
#include "temp_folder.h"

using namespace common::literals;

namespace gui {
namespace {

TEST(QtPromptsTest, MessageShowsTitleAndTextUntilClosed) {
  // With a null parent the boxes belong to no window.
  QtPrompts prompts(nullptr);
  QString title, text;
  AnswerNext<QMessageBox>([&](QMessageBox& box) {
    title = box.windowTitle();
    text = box.text();
    // Clicking Ok ends the modal box, so ShowMessage returns and the captured text can be checked.
    box.button(QMessageBox::Ok)->click();
  });
  prompts.ShowMessage("已经保存！"_gbk, "提示"_gbk);
  EXPECT_EQ(title, QString::fromUtf8("提示"));
  EXPECT_EQ(text, QString::fromUtf8("已经保存！"));
}

TEST(QtPromptsTest, QuestionAnswersWithTheButtonPressedAndCancelWhenClosed) {
  const struct {
    const char* name;
    std::function<void(QMessageBox&)> answer;
    app::QuestionAnswer expected;
  } kCases[] = {
      {"yes", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); },
       app::QuestionAnswer::kYes},
      {"no", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); },
       app::QuestionAnswer::kNo},
      {"cancel", [](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); },
       app::QuestionAnswer::kCancel},
      {"closed", [](QMessageBox& box) { box.close(); }, app::QuestionAnswer::kCancel},
  };
  QtPrompts prompts(nullptr);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QString text;
    AnswerNext<QMessageBox>([&](QMessageBox& box) {
      text = box.text();
      c.answer(box);
    });
    // The same question is asked for every case; only the handler's answer changes.
    EXPECT_EQ(prompts.AskQuestion("是否生成已下载的数据包？"_gbk, "提示"_gbk), c.expected);
    EXPECT_EQ(text, QString::fromUtf8("是否生成已下载的数据包？"));
  }
}

TEST(QtPromptsTest, YesNoQuestionHasTwoButtonsAndClosingAnswersNo) {
  const struct {
    const char* name;
    std::function<void(QMessageBox&)> answer;
    bool expected;
  } kCases[] = {
      {"yes", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, true},
      {"no", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, false},
      {"closed", [](QMessageBox& box) { box.close(); }, false},
  };
  QtPrompts prompts(nullptr);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QMessageBox::StandardButtons buttons;
    AnswerNext<QMessageBox>([&](QMessageBox& box) {
      buttons = box.standardButtons();
      c.answer(box);
    });
    EXPECT_EQ(prompts.AskYesNo("上次生成数据包未完成（已完成 1/2），是否继续？"_gbk, "提示"_gbk),
              c.expected);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
  }
}

TEST(QtPromptsTest, FileDialogsGiveTheChosenPathOrNothing) {
  app::TempFolder folder;
  const auto dir = QString::fromStdU16String(folder.Path().u16string());
  QtPrompts prompts(nullptr);

  QString filter;
  AnswerNext<QFileDialog>([&](QFileDialog& dialog) {
    filter = dialog.nameFilters().join(QLatin1Char(';'));
    dialog.setDirectory(dir);
    // The name is typed without an extension, so ".csv" must come from the request's default
    // extension.
    dialog.selectFile(QString::fromUtf8("数据包"));  // typed without extension
    static_cast<QDialog&>(dialog).accept();          // as the dialog's own button does
  });
  const auto saved = prompts.AskSaveFile({"逗号分隔符文件(*.csv)|*.csv"_gbk, ".csv"});
  // The request's "label(*.csv)|*.csv" becomes Qt's "label (*.csv)", with a space before the
  // pattern.
  EXPECT_EQ(filter, QString::fromUtf8("逗号分隔符文件 (*.csv)"));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(common::PathFromText(*saved), folder.Path() / u8"数据包.csv");

  const auto existing = folder.Path() / "list.txt";
  app::WriteFileBytes(existing, "");
  AnswerNext<QFileDialog>([&](QFileDialog& dialog) {
    dialog.setDirectory(dir);
    dialog.selectFile(QStringLiteral("list.txt"));
    static_cast<QDialog&>(dialog).accept();  // as the dialog's own button does
  });
  const auto opened = prompts.AskOpenFile({"宝贝列表文件(*.txt)|*.txt"_gbk, ".txt"});
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(common::PathFromText(*opened), existing);

  AnswerNext<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  // A rejected dialog gives std::nullopt, not an empty path.
  EXPECT_EQ(prompts.AskOpenFile({"宝贝列表文件(*.txt)|*.txt"_gbk, ".txt"}), std::nullopt);
}

// Qt's own English, where its translations are missing, never shows.
TEST(QtPromptsTest, BoxesAndDialogsSpeakChinese) {
  QtPrompts prompts(nullptr);
  const struct {
    const char* name;
    std::function<void()> ask;
    std::vector<const char*> buttons;
  } kBoxes[] = {
      {"message", [&] { prompts.ShowMessage("已经保存！"_gbk, "提示"_gbk); }, {"确定"}},
      {"question",
       [&] { prompts.AskQuestion("是否继续？"_gbk, "提示"_gbk); },
       {"是", "否", "取消"}},
      {"yes or no", [&] { prompts.AskYesNo("是否继续？"_gbk, "提示"_gbk); }, {"是", "否"}},
  };
  for (const auto& c : kBoxes) {
    SCOPED_TRACE(c.name);
    QStringList texts;
    AnswerNext<QMessageBox>([&](QMessageBox& box) {
      for (QAbstractButton* button : box.buttons()) texts.append(button->text());
      box.close();
    });
    c.ask();
    QStringList expected;
    for (const char* text : c.buttons) expected.append(QString::fromUtf8(text));
    // Both lists are sorted, so only the set of captions is compared, not their order on screen.
    texts.sort();
    expected.sort();
    EXPECT_EQ(texts, expected);
  }

  const struct {
    const char* name;
    std::function<void()> ask;
    const char* title;
    const char* accept;
  } kDialogs[] = {
      {"save",
       [&] {
         prompts.AskSaveFile({"逗号分隔符文件(*.csv)|*.csv"_gbk, ".csv"});
       },
       "另存为", "保存"},
      {"open",
       [&] {
         prompts.AskOpenFile({"宝贝列表文件(*.txt)|*.txt"_gbk, ".txt"});
       },
       "打开", "打开"},
  };
  for (const auto& c : kDialogs) {
    SCOPED_TRACE(c.name);
    QStringList texts;
    AnswerNext<QFileDialog>([&](QFileDialog& dialog) {
      texts = {dialog.windowTitle(),
               dialog.labelText(QFileDialog::Accept),
               dialog.labelText(QFileDialog::Reject),
               dialog.labelText(QFileDialog::FileName),
               dialog.labelText(QFileDialog::FileType),
               dialog.labelText(QFileDialog::LookIn)};
      dialog.reject();
    });
    c.ask();
    QStringList expected;
    // The order here matches the order the handler reads the labels in.
    for (const char* text : {c.title, c.accept, "取消", "文件名：", "文件类型：", "查找范围："}) {
      expected.append(QString::fromUtf8(text));
    }
    EXPECT_EQ(texts, expected);
  }
}

TEST(QtPromptsTest, BoxesAndDialogsBelongToTheWindowOnceItIsGiven) {
  QtPrompts prompts(nullptr);
  QWidget window;
  window.show();
  // The parent is given after construction; only boxes opened from then on belong to the window.
  prompts.SetParent(&window);

  QWidget* box_parent = nullptr;
  AnswerNext<QMessageBox>([&](QMessageBox& box) {
    box_parent = box.parentWidget();
    box.close();
  });
  prompts.ShowMessage("已经保存！"_gbk, "提示"_gbk);
  EXPECT_EQ(box_parent, &window);

  QWidget* dialog_parent = nullptr;
  AnswerNext<QFileDialog>([&](QFileDialog& dialog) {
    dialog_parent = dialog.parentWidget();
    dialog.reject();
  });
  prompts.AskOpenFile({"宝贝列表文件(*.txt)|*.txt"_gbk, ".txt"});
  EXPECT_EQ(dialog_parent, &window);
}

// canonicalPath gives one spelling of a folder, so folders reached different ways compare equal.
QString FolderOf(const std::filesystem::path& path) {
  return QDir(QString::fromStdU16String(path.u16string())).canonicalPath();
}

// Answers the next file dialog with `file` chosen in `folder`, or cancels it
// when `file` is null; `opened_in` gets the folder the dialog opened in.
void AnswerFileDialog(const std::filesystem::path& folder, const char* file, QString& opened_in) {
  // The folder is converted once when queued, and opened_in is held by reference so the test can
  // read it after the call.
  AnswerNext<QFileDialog>([folder = FolderOf(folder), file, &opened_in](QFileDialog& dialog) {
    opened_in = dialog.directory().canonicalPath();
    // A null file cancels, after recording where the dialog opened.
    if (file == nullptr) return dialog.reject();
    dialog.setDirectory(folder);
    dialog.selectFile(QString::fromUtf8(file));
    static_cast<QDialog&>(dialog).accept();  // as the dialog's own button does
  });
}

// Save and open dialogs share one remembered folder, which only an accepted choice updates.
TEST(QtPromptsTest, FileDialogsOpenInTheFolderLastChosen) {
  app::TempFolder first, second;
  app::WriteFileBytes(second.Path() / "list.txt", "");
  QtPrompts prompts(nullptr);
  QString opened_in;
  const app::SaveFileRequest save{"逗号分隔符文件(*.csv)|*.csv"_gbk, ".csv"};
  const app::OpenFileRequest open{"宝贝列表文件(*.txt)|*.txt"_gbk, ".txt"};

  AnswerFileDialog(first.Path(), "数据包", opened_in);
  ASSERT_TRUE(prompts.AskSaveFile(save).has_value());

  AnswerFileDialog(second.Path(), "list.txt", opened_in);
  ASSERT_TRUE(prompts.AskOpenFile(open).has_value());
  // The open dialog starts where the save dialog chose, so the memory is shared across kinds.
  EXPECT_EQ(opened_in, FolderOf(first.Path())) << "where the save dialog chose";

  AnswerFileDialog(first.Path(), nullptr, opened_in);
  EXPECT_EQ(prompts.AskSaveFile(save), std::nullopt);
  EXPECT_EQ(opened_in, FolderOf(second.Path())) << "where the open dialog chose";

  AnswerFileDialog(first.Path(), nullptr, opened_in);
  EXPECT_EQ(prompts.AskOpenFile(open), std::nullopt);
  EXPECT_EQ(opened_in, FolderOf(second.Path())) << "a cancelled dialog changes nothing";
}

}  // namespace
}  // namespace gui
