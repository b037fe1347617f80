// Starting and finishing a run over the whole list.
#include "run/run_controller.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/option_controls.h"
#include "app/output_path.h"
#include "common/clock.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/package_columns.h"
#include "run_fixture.h"

namespace run {
namespace {

using common::Gbk;

std::size_t Count(std::string_view text, std::string_view gbk) {
  return common::SplitText(text, gbk).size() - 1;
}

TEST_F(RunTest, EmptyListStartsNothing) {
  EXPECT_FALSE(controller_->StartRun());

  EXPECT_EQ(SavePathBox(), app::SavePathHint());
  EXPECT_FALSE(std::filesystem::exists(Desktop()));
  EXPECT_TRUE(ControlChanges().empty());
  EXPECT_EQ(LogText(), "");
}

TEST_F(RunTest, RunsAThousandRowsAndRefusesMoreAfterFixingThePath) {
  struct Case {
    const char* name;
    int rows;
    bool started;
  };
  const Case cases[] = {{"1000 rows run", 1000, true}, {"1001 rows are refused", 1001, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    door_.HoldAfter(0);
    ui_thread_.Invoke([this] {
      window_.list.RemoveAllRows();
      settings_controls_.SavePathBoxPort().SetText(app::SavePathHint());
    });
    AddRows(std::vector<std::string>(static_cast<std::size_t>(c.rows), "1"));

    EXPECT_EQ(controller_->StartRun(), c.started);

    EXPECT_EQ(SavePathBox(), DefaultPackagePath());
    EXPECT_TRUE(
        std::filesystem::is_directory(common::PathFromText(DefaultPackagePath()).parent_path()));
    if (c.started) {
      EXPECT_EQ(controller_->Progress().total_items, 1000);
      StopWith(app::QuestionAnswer::kNo);
    } else {
      EXPECT_EQ(ListIds().size(), 1001u);
      EXPECT_EQ(ui_thread_.Call([this] { return prompts_.recorded.Messages(); }),
                (std::vector<app::ShownMessage>{
                    {Gbk("每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！"),
                     Gbk("提示")}}));
    }
    door_.Open();
  }
  // The refused run changed no control.
  EXPECT_EQ(ControlChanges().size(), 2 * RunningChanges(true).size());
}

TEST_F(RunTest, FinishesInOrderLeavingTheFailedRows) {
  const std::vector<std::string> ids = CatalogIds(4);
  AddRows({ids[0], "", ids[1], ids[2], "1", "", "", ids[3]});
  ui_thread_.Invoke([this] {
    settings_controls_.OptionControlsPort().CheckRadio(app::OptionRadioButton::kRemoveLinks);
  });

  ASSERT_TRUE(controller_->StartRun());
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  const std::string log = LogText();
  const std::string path = DefaultPackagePath();
  EXPECT_TRUE(
      log.starts_with(common::LogStamp() + Gbk("  去除空ID宝贝【实际宝贝数量为5  个宝贝】\r\n")));
  // Each row by its number, with the name of its row once the empty ones are gone.
  const std::vector<std::string> rows = {ids[0], ids[1], ids[2], "1", ids[3]};
  for (std::size_t n = 1; n <= rows.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Count(log, Gbk("  开始下载 第：") + std::to_string(n) + Gbk("/5 个宝贝:宝贝") +
                             rows[n - 1] + "\r\n"),
              1u);
  }
  const std::vector<std::string> finishing = {
      Gbk("  根据设置，正在进行描述超链接处理……\r\n"), Gbk("  描述超链接处理完毕\r\n"),
      Gbk("/5 个宝贝 下载完成！成功： 4 失败：1 正在写文件...\r\n"), Gbk(" 文件写成功！\r\n"),
      Gbk(" 数据包存放位置") + path + "\r\n"};
  std::size_t at = 0;
  for (const std::string& line : finishing) {
    SCOPED_TRACE(common::GbkToUtf8(line));
    const std::size_t found = common::FindText(log, line, at);
    ASSERT_NE(found, common::kNotFound);
    at = found + line.size();
  }
  EXPECT_EQ(at, log.size());

  const Completion expected{.total_items = 5,
                            .succeeded = 4,
                            .failed = 1,
                            .output_folder = path.substr(0, path.rfind('/') + 1),
                            .package_path = path,
                            .package_written = true};
  EXPECT_EQ(completion, expected);
  // The window opened after the list and the box were done, before the controls.
  const std::vector<CompletionScene> scenes = Completions();
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].completion, expected);
  EXPECT_EQ(scenes[0].list_rows, 1);
  EXPECT_EQ(scenes[0].save_path_box, app::SavePathHint());
  EXPECT_FALSE(scenes[0].start_enabled);
  EXPECT_EQ(LabelsOf(expected), (CompletionLabels{Gbk("下载总数： 5"), Gbk("成功下载： 4"),
                                                  Gbk("下载失败： 1"), true}));

  std::vector<ControlChange> changes = RunningChanges(true);
  const std::vector<ControlChange> after = RunningChanges(false);
  changes.insert(changes.end(), after.begin(), after.end());
  EXPECT_EQ(ControlChanges(), changes);
  EXPECT_EQ(ListIds(), std::vector<std::string>{"1"});
  EXPECT_EQ(ui_thread_.Call([this] { return window_.count_label.Text(); }), "1");
  EXPECT_EQ(SavePathBox(), app::SavePathHint());
  EXPECT_EQ(ReadPackage(common::PathFromText(path)).size(), 3u + 4u);
  EXPECT_TRUE(std::filesystem::is_directory(common::PathFromText(path.substr(0, path.size() - 4))));
}

TEST_F(RunTest, ListOfEmptyIdsEndsAtOnceWithTheHeaderOnly) {
  AddRows({"", ""});

  ASSERT_TRUE(controller_->StartRun());
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->total_items, 0);
  EXPECT_EQ(completion->failed, 0);
  EXPECT_FALSE(LabelsOf(*completion).show_failure_button);
  EXPECT_EQ(ReadPackage(common::PathFromText(completion->package_path)).size(), 3u);
  EXPECT_TRUE(common::ContainsText(
      LogText(), Gbk(" 第：0/0 个宝贝 下载完成！成功： 0 失败：0 正在写文件...\r\n")));
}

TEST_F(RunTest, ChosenPathTakesThePackageAndItsImageFolder) {
  const std::filesystem::path chosen = temp_.Path() / "out" / "mine.csv";
  std::filesystem::create_directories(chosen.parent_path());
  const std::string path = common::TextFromPath(chosen);
  ui_thread_.Invoke([&] { settings_controls_.SavePathBoxPort().SetText(path); });
  controller_->SetOutputTarget({common::TextFromPath(chosen.parent_path()) + "/", "mine"});
  AddRows(CatalogIds(1));

  ASSERT_TRUE(controller_->StartRun());
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->package_path, path);
  EXPECT_EQ(ReadPackage(chosen).size(), 3u + 1u);
  EXPECT_FALSE(std::filesystem::is_empty(chosen.parent_path() / "mine"));
  EXPECT_FALSE(std::filesystem::exists(Desktop()));
  EXPECT_EQ(SavePathBox(), app::SavePathHint());
}

}  // namespace
}  // namespace run
