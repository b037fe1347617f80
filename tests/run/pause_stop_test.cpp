// Pausing a run at its gate, and stopping it with or without a package.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings/output_path.h"
#include "common/clock.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "market/item_service.h"
#include "run/run_controller.h"
#include "run_fixture.h"

using namespace common::literals;

namespace run {
namespace {

using app::QuestionAnswer;
using common::Utf8ToGbk;

// The line each item logs last before its images.
const std::string kDescriptionRead = "  成功获取 第："_gbk;

bool HasPackage(const std::string& path) {
  return std::filesystem::exists(common::PathFromText(path));
}

TEST_F(RunTest, PausedWorkersTakeNoRowAndStartNoRequestUntilResumed) {
  const std::vector<std::string> ids = CatalogIds(7);
  AddRows(ids);
  door_.HoldAfter(0);
  ASSERT_TRUE(controller_->StartRun());
  ASSERT_TRUE(door_.AwaitHeld(5));
  // Five workers took the first five rows.
  const std::vector<std::string> held = door_.HeldIds();
  EXPECT_EQ(std::set<std::string>(held.begin(), held.end()),
            std::set<std::string>(ids.begin(), ids.begin() + 5));

  controller_->TogglePause();
  EXPECT_EQ(PauseCaptionShown(), "继续"_gbk);
  door_.Open();
  ASSERT_TRUE(window_.operation_log.AwaitCount(kDescriptionRead, 5));

  // Every worker is past its answer and held at the gate before its images.
  for (const market::Request& request : market_.Recorded()) {
    EXPECT_EQ(request.Path(), market::kGatewayPath);
  }
  EXPECT_EQ(controller_->Progress().claimed_rows, 5);
  EXPECT_FALSE(common::ContainsText(LogText(), "宝贝主图数据"_gbk));

  controller_->TogglePause();
  EXPECT_EQ(PauseCaptionShown(), "暂停"_gbk);
  const std::optional<Completion> completion = controller_->WaitUntilIdle();
  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->succeeded, 7);
}

struct StopCase {
  const char* name;
  QuestionAnswer answer;
};

class StopTest : public RunTest, public testing::WithParamInterface<StopCase> {};

// 3 of 10 items succeeded; the workers wait for the answers of the next five.
TEST_P(StopTest, AnswersDecideWhatIsWritten) {
  const std::vector<std::string> ids = CatalogIds(10);
  AddRows(ids);
  door_.HoldAfter(3);
  ASSERT_TRUE(controller_->StartRun());
  ASSERT_TRUE(door_.AwaitHeld(5));
  const std::string log_before = LogText();
  const std::set<std::string> passed = door_.PassedIds();
  std::vector<std::string> not_passed;
  for (const std::string& id : ids) {
    if (!passed.contains(id)) not_passed.push_back(id);
  }

  StopWith(GetParam().answer);

  EXPECT_EQ(Questions(), (std::vector<app::ShownMessage>{
                             {Utf8ToGbk("点< 是 >---中止并将已完成的宝贝生成数据包！\r\n\r\n"
                                        "点< 否 >---直接中止！\r\n\r\n"
                                        "点<取消>---不中止返回继续处理！"),
                              "是否将已完成的宝贝生成数据包！"_gbk}}));
  const std::string path = DefaultPackagePath();
  switch (GetParam().answer) {
    case QuestionAnswer::kYes: {
      ASSERT_EQ(Completions().size(), 1u);
      const Completion completion = Completions()[0].completion;
      EXPECT_EQ(completion.total_items, 10);
      EXPECT_EQ(completion.succeeded, 3);
      // Stopped is not failed: the five in progress and the two never taken.
      EXPECT_EQ(completion.failed, 0);
      EXPECT_EQ(completion.not_tried, 7);
      EXPECT_EQ(LabelsOf(completion).not_tried, "未完成： 7"_gbk);
      EXPECT_FALSE(LabelsOf(completion).show_failure_button);
      EXPECT_EQ(ReadPackage(common::PathFromText(path)).size(), 3u + 3u);
      EXPECT_EQ(ListIds(), not_passed);
      EXPECT_EQ(SavePathBox(), app::SavePathHint());
      const std::string stop_lines = LogText().substr(log_before.size());
      EXPECT_FALSE(common::ContainsText(stop_lines, "正在写文件"_gbk));
      EXPECT_TRUE(common::ContainsText(stop_lines, " 文件写成功！"_gbk));
      break;
    }
    case QuestionAnswer::kNo:
      EXPECT_TRUE(Completions().empty());
      EXPECT_FALSE(HasPackage(path));
      EXPECT_EQ(ListIds(), ids);
      EXPECT_TRUE(Selected().empty());  // the run's selection goes with the run
      EXPECT_EQ(SavePathBox(), path);
      EXPECT_EQ(LogText(),
                log_before + common::LogStamp() + "  已直接中止，没有生成数据包！\r\n"_gbk);
      break;
    case QuestionAnswer::kCancel: {
      EXPECT_EQ(controller_->Progress().phase, RunPhase::kRunning);
      EXPECT_EQ(LogText(), log_before);
      door_.Open();
      const std::optional<Completion> completion = controller_->WaitUntilIdle();
      ASSERT_TRUE(completion);
      EXPECT_EQ(completion->succeeded, 10);
      EXPECT_EQ(ReadPackage(common::PathFromText(path)).size(), 3u + 10u);
      EXPECT_TRUE(ListIds().empty());
      break;
    }
  }
  EXPECT_EQ(controller_->Progress().phase, RunPhase::kIdle);
  EXPECT_EQ(ControlChanges().back(), (ControlChange{RunControl::kClear, true}));
}

INSTANTIATE_TEST_SUITE_P(Answers, StopTest,
                         testing::Values(StopCase{"Yes", QuestionAnswer::kYes},
                                         StopCase{"No", QuestionAnswer::kNo},
                                         StopCase{"Cancel", QuestionAnswer::kCancel}),
                         [](const auto& row) { return row.param.name; });

class StopWhilePausedTest : public RunTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StopWhilePausedTest, EndsTheWaitingWorkers) {
  AddRows(CatalogIds(7));
  door_.HoldAfter(0);
  ASSERT_TRUE(controller_->StartRun());
  ASSERT_TRUE(door_.AwaitHeld(5));
  controller_->TogglePause();
  door_.Open();
  ASSERT_TRUE(window_.operation_log.AwaitCount(kDescriptionRead, 5));

  StopWith(GetParam().answer);

  EXPECT_EQ(controller_->Progress().phase, RunPhase::kIdle);
  EXPECT_FALSE(ui_thread_.Call([this] { return controls_.IsEnabled(RunControl::kPause); }));
  EXPECT_EQ(PauseCaptionShown(), "暂停"_gbk);  // the next run starts unpaused
  EXPECT_EQ(ListIds().size(), 7u);
  if (GetParam().answer == QuestionAnswer::kYes) {
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Completions()[0].completion.not_tried, 7);
    EXPECT_EQ(ReadPackage(common::PathFromText(DefaultPackagePath())).size(), 3u);
  } else {
    EXPECT_TRUE(Completions().empty());
    EXPECT_FALSE(HasPackage(DefaultPackagePath()));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, StopWhilePausedTest,
                         testing::Values(StopCase{"Yes", QuestionAnswer::kYes},
                                         StopCase{"No", QuestionAnswer::kNo}),
                         [](const auto& row) { return row.param.name; });

TEST_F(RunTest, StopAnsweredAfterTheRunBeganToFinishChangesNothing) {
  AddRows(CatalogIds(2));
  door_.HoldAfter(0);
  ASSERT_TRUE(controller_->StartRun());
  ASSERT_TRUE(door_.AwaitHeld(2));
  // While the question box is open the items complete and the last worker
  // begins to finish; the window keeps handling its calls meanwhile.
  prompts_.before_answer = [this] {
    door_.Open();
    controller_->AwaitProgress([](const RunProgress& p) { return p.phase != RunPhase::kRunning; },
                               std::chrono::seconds(30));
  };

  StopWith(QuestionAnswer::kYes);
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->succeeded, 2);
  EXPECT_EQ(Completions().size(), 1u);
  EXPECT_EQ(common::SplitText(LogText(), " 文件写成功！"_gbk).size(), 2u);
  EXPECT_TRUE(common::ContainsText(LogText(), "成功： 2 失败：0 正在写文件..."_gbk));
  EXPECT_EQ(ReadPackage(common::PathFromText(completion->package_path)).size(), 3u + 2u);
}

}  // namespace
}  // namespace run
