/*
 * Checks the list-file actions. ExportList writes the item list to a file picked in a save dialog,
 * ImportList replaces the list with the rows of a file picked in an open dialog, and
 * OfferListExport asks whether to export before the list is dropped. Each test queues dialog
 * answers on HeadlessPrompts and runs the action with WindowTest's item list and UI thread. It
 * then checks the file bytes, the messages shown and the rows left. Access to prompts_ and to the
 * list goes through ui_thread_, the thread the actions are given.
 */
#include "app/list/list_file_actions.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/list/item_list_snapshot.h"
#include "app/ports/headless_prompts.h"
#include "common/encoding.h"
#include "temp_folder.h"
#include "window_fixture.h"

using namespace common::literals;

namespace app {
namespace {

using common::Utf8ToGbk;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// A row written in reading order of the list: name, price, address, id.
ItemListRow Row(std::string name, std::string price, std::string address, std::string id) {
  return {std::move(name), std::move(price), std::move(address), std::move(id)};
}

class ListActionsTest : public WindowTest {
 protected:
  void AddRows(const std::vector<ItemListRow>& rows) {
    for (const auto& row : rows) item_list_.AppendRow(row);
  }
  // A copy of the list's rows, taken through the UI thread.
  std::vector<ItemListRow> Rows() { return SnapshotRows(ui_thread_, item_list_); }
  std::vector<ShownMessage> Messages() {
    return ui_thread_.Call([this] { return prompts_.Messages(); });
  }
  // Queues the path the next save dialog returns; nullopt stands for a cancelled dialog.
  void AnswerSave(std::optional<std::string> path) {
    ui_thread_.Invoke([&] { prompts_.SetNextSaveFileAnswer(std::move(path)); });
  }
  void AnswerOpen(std::optional<std::string> path) {
    ui_thread_.Invoke([&] { prompts_.SetNextOpenFileAnswer(std::move(path)); });
  }
  // A file of the test's folder, as the dialogs give it: GBK text.
  std::string PathText(std::string_view utf8_name) {
    // The name is converted to GBK before it becomes a path, and the whole path goes back as text,
    // the form the dialogs answer in.
    return common::TextFromPath(folder_.Path() / common::PathFromText(Utf8ToGbk(utf8_name)));
  }

  TempFolder folder_;
  HeadlessPrompts prompts_;
};

// Export overwrites the 100 placeholder bytes. Each row is written as name, id, price and address
// joined by ||, with a CRLF end, so an empty price shows as ||||.
TEST_F(ListActionsTest, ExportReplacesTheFileWithTheListAndSaysSo) {
  const auto path = PathText("宝贝列表.txt");
  WriteFileBytes(common::PathFromText(path), std::string(100, 'x'));
  const std::vector<ItemListRow> rows = {
      Row(" 连衣裙"_gbk, "", "http://x/1", "00123"),
      Row(" 衬衫"_gbk, "9.9", "", "2"),
  };
  AddRows(rows);
  AnswerSave(path);
  ExportList(ui_thread_, item_list_, prompts_);

  EXPECT_EQ(ReadFileBytes(common::PathFromText(path)),
            "连衣裙||00123||||http://x/1\r\n 衬衫||2||9.9||\r\n"_gbk);
  // Success is announced once, the save dialog is asked for .txt list files, and the list itself
  // is left unchanged.
  EXPECT_THAT(Messages(), ElementsAre(ShownMessage{"宝贝列表已经成功导出！"_gbk, "信息："_gbk}));
  ui_thread_.Invoke([this] {
    ASSERT_EQ(prompts_.SaveFileRequests().size(), 1u);
    EXPECT_EQ(prompts_.SaveFileRequests()[0].filter, "宝贝列表文件(*.txt)|*.txt"_gbk);
    EXPECT_EQ(prompts_.SaveFileRequests()[0].default_extension, ".txt");
  });
  EXPECT_THAT(Rows(), ElementsAreArray(rows));
}

// With no rows, nothing is asked, shown or written, even though a save answer is queued.
TEST_F(ListActionsTest, ExportOfAnEmptyListAsksNothing) {
  AnswerSave(PathText("list.txt"));
  ExportList(ui_thread_, item_list_, prompts_);
  ui_thread_.Invoke([this] { EXPECT_THAT(prompts_.SaveFileRequests(), IsEmpty()); });
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
}

TEST_F(ListActionsTest, CancelledExportWritesNothing) {
  AddRows({Row("a", "", "u", "1")});
  AnswerSave(std::nullopt);
  ExportList(ui_thread_, item_list_, prompts_);
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
}

// The write fails because the folder does not exist. The only message names the path and then a
// reason inside full-width parentheses; no success message is shown.
TEST_F(ListActionsTest, FailedExportIsReportedNotCelebrated) {
  AddRows({Row("a", "", "u", "1")});
  const auto path = PathText("missing/list.txt");
  AnswerSave(path);
  ExportList(ui_thread_, item_list_, prompts_);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.starts_with("宝贝列表导出失败："_gbk + path + "（"_gbk));
  EXPECT_TRUE(messages[0].text.ends_with("）"_gbk));  // why, after the path
  EXPECT_EQ(messages[0].title, "提示"_gbk);
}

// Import drops the old row. The blank line, the five-field line and the line ending in an empty
// address add no row. The last line counts without a line end, and " 衬衫" keeps its leading blank.
TEST_F(ListActionsTest, ImportReplacesTheListWithTheFileRows) {
  AddRows({Row("old", "", "u", "0")});
  const auto path = PathText("导入.txt");
  WriteFileBytes(common::PathFromText(path), "连衣裙||00123||||http://x/1\r\n"_gbk +
                                                 "\r\nfive||1||2||3||4\r\nno address||2||9||\r\n" +
                                                 " 衬衫||2||9.9||http://x/2"_gbk);
  AnswerOpen(path);
  ImportList(ui_thread_, item_list_, prompts_);

  EXPECT_THAT(Rows(), ElementsAre(Row("连衣裙"_gbk, "", "http://x/1", "00123"),
                                  Row(" 衬衫"_gbk, "9.9", "http://x/2", "2")));
  EXPECT_EQ(CountText(), "2");
  EXPECT_THAT(Messages(),
              ElementsAre(ShownMessage{"已经成功导入宝贝列表！"_gbk, "温馨提示："_gbk}));
  ui_thread_.Invoke([this] {
    ASSERT_EQ(prompts_.OpenFileRequests().size(), 1u);
    EXPECT_EQ(prompts_.OpenFileRequests()[0].filter, "宝贝列表文件(*.txt)|*.txt"_gbk);
    EXPECT_EQ(prompts_.OpenFileRequests()[0].default_extension, ".txt");
  });
}

// A file that yields no row still clears the list and reports success.
TEST_F(ListActionsTest, ImportClearsTheListEvenWithoutARow) {
  AddRows({Row("old", "", "u", "0")});
  const auto path = PathText("list.txt");
  WriteFileBytes(common::PathFromText(path), "\r\nno address||2||9||\r\n");
  AnswerOpen(path);
  ImportList(ui_thread_, item_list_, prompts_);
  EXPECT_THAT(Rows(), IsEmpty());
  EXPECT_EQ(CountText(), "0");
  EXPECT_THAT(Messages(),
              ElementsAre(ShownMessage{"已经成功导入宝贝列表！"_gbk, "温馨提示："_gbk}));
}

// Neither a missing file nor a folder can be opened. The list and the count stay, and the message
// names the path.
TEST_F(ListActionsTest, ImportThatCannotOpenTheFileKeepsTheList) {
  const std::vector<ItemListRow> rows = {Row("old", "", "u", "0")};
  AddRows(rows);
  std::filesystem::create_directory(folder_.Path() / "folder.txt");
  for (const char* name : {"missing.txt", "folder.txt"}) {
    SCOPED_TRACE(name);
    // Fresh prompts in each round, so only this round's messages are checked.
    ui_thread_.Invoke([this] { prompts_ = HeadlessPrompts(); });
    const auto path = PathText(name);
    AnswerOpen(path);
    ImportList(ui_thread_, item_list_, prompts_);
    EXPECT_THAT(Rows(), ElementsAreArray(rows));
    EXPECT_EQ(CountText(), "1");
    EXPECT_THAT(Messages(), ElementsAre(ShownMessage{"宝贝列表导入失败："_gbk + path, "提示"_gbk}));
  }
}

TEST_F(ListActionsTest, CancelledImportKeepsTheList) {
  AddRows({Row("old", "", "u", "0")});
  AnswerOpen(std::nullopt);
  ImportList(ui_thread_, item_list_, prompts_);
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_THAT(Messages(), IsEmpty());
}

// Export followed by import must give back identical rows, including GBK names with full-width
// punctuation and a trailing full-width space, an empty price and a GBK address.
TEST_F(ListActionsTest, ExportedListImportsBackUnchanged) {
  const std::vector<ItemListRow> rows = {
      Row("2015新款 韩版（包邮）"_gbk, "￥128.00"_gbk, "https://item.taobao.com/?id=1", "1"),
      Row("亅字衬衫　"_gbk, "", "http://x/地址"_gbk, "00123"),
  };
  AddRows(rows);
  const auto path = PathText("往返.txt");
  AnswerSave(path);
  ExportList(ui_thread_, item_list_, prompts_);
  item_list_.ClearList();
  AnswerOpen(path);
  ImportList(ui_thread_, item_list_, prompts_);
  EXPECT_THAT(Rows(), ElementsAreArray(rows));
}

// Before rows are thrown away (exit, "清空"), the user is offered to keep them.
TEST_F(ListActionsTest, OfferToExportGoesOnOnlyWhenTheRowsAreSafeOrGivenUp) {
  struct Case {
    const char* name;
    QuestionAnswer answer;
    std::optional<std::string> save_as;  // the save dialog's answer, after a Yes
    ListExportChoice expected;
    bool written;
  };
  // Only a Yes followed by a written file, or a No, returns kGoOn. Cancel, a cancelled save dialog
  // or a failed write return kStay.
  const Case cases[] = {
      {"yes, saved", QuestionAnswer::kYes, "saved.txt", ListExportChoice::kGoOn, true},
      {"yes, dialog cancelled", QuestionAnswer::kYes, std::nullopt, ListExportChoice::kStay, false},
      {"yes, write failed", QuestionAnswer::kYes, "missing/x.txt", ListExportChoice::kStay, false},
      {"no", QuestionAnswer::kNo, std::nullopt, ListExportChoice::kGoOn, false},
      {"cancel", QuestionAnswer::kCancel, std::nullopt, ListExportChoice::kStay, false},
  };
  // Two rows, so the question must name the count 2.
  AddRows({Row("a", "", "u", "1"), Row("b", "", "v", "2")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_thread_.Invoke([&] {
      prompts_ = HeadlessPrompts();
      prompts_.SetNextQuestionAnswer(c.answer);
    });
    // Only cases with a file name get a path in the temp folder. missing/x.txt cannot be written
    // because its folder does not exist.
    const auto path = c.save_as ? std::optional(PathText(*c.save_as)) : std::nullopt;
    // The save answer is queued only for Yes, the one answer after which the test expects a save
    // dialog.
    if (c.answer == QuestionAnswer::kYes) AnswerSave(path);
    EXPECT_EQ(OfferListExport(ui_thread_, item_list_, prompts_), c.expected);
    ui_thread_.Invoke([this] {
      EXPECT_THAT(
          prompts_.Questions(),
          ElementsAre(ShownMessage{"列表中还有 2 个宝贝，是否先导出列表？"_gbk, "提示"_gbk}));
    });
    // The file must exist exactly in the cases expected to write it.
    EXPECT_EQ(path && std::filesystem::exists(common::PathFromText(*path)), c.written);
    EXPECT_EQ(Rows().size(), 2u);  // offering never changes the list
  }
}

// An empty list has nothing to lose, so the caller goes on without any question being asked.
TEST_F(ListActionsTest, OfferToExportAnEmptyListAsksNothing) {
  EXPECT_EQ(OfferListExport(ui_thread_, item_list_, prompts_), ListExportChoice::kGoOn);
  ui_thread_.Invoke([this] { EXPECT_THAT(prompts_.Questions(), IsEmpty()); });
}

}  // namespace
}  // namespace app
