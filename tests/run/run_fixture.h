#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/ports/headless_controls.h"
#include "app/ports/headless_item_list_control.h"
#include "app/ports/headless_prompts.h"
#include "app/ports/log_control.h"
#include "app/ports/main_window_controls.h"
#include "app/settings/credential_list.h"
#include "app/settings/settings.h"
#include "common/headless_ui_thread.h"
#include "market/item_catalog.h"
#include "market/server.h"
#include "run/completion.h"
#include "run/headless_run_controls.h"
#include "run/run_controller.h"
#include "temp_folder.h"

namespace run {

// A log box whose appends wake the test waiting for a line.
class WatchedLog final : public app::LogControl {
 public:
  std::string Text() const override;
  void AppendText(std::string_view text) override;

  // Waits, at most 30 seconds, until the text holds `gbk` at least `count` times.
  bool AwaitCount(std::string_view gbk, int count);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
};

// The headless window with a log the test can wait on.
struct TestWindow {
  TestWindow();
  app::MainWindowControls Controls();

  app::HeadlessItemListControl item_list;
  app::HeadlessTextControl count_label;
  WatchedLog operation_log;
  app::HeadlessTextControl address_box;
};

// The headless prompts, with a step of the test's own before a question is answered.
class TestPrompts final : public app::Prompts {
 public:
  void ShowMessage(std::string_view text, std::string_view title) override;
  app::QuestionAnswer AskQuestion(std::string_view text, std::string_view title) override;
  std::optional<std::string> AskSaveFile(const app::SaveFileRequest& request) override;
  std::optional<std::string> AskOpenFile(const app::OpenFileRequest& request) override;

  app::HeadlessPrompts recorded;
  std::function<void()> before_answer;
};

// What the window showed when the completion window opened.
struct CompletionScene {
  Completion completion;
  int list_rows = 0;
  std::string save_path_box;
  bool start_enabled = false;
};

// Lets item requests through, or holds them at the market until opened.
class ItemDoor {
 public:
  // Requests beyond the first `allowed` from now on are held.
  void HoldAfter(int allowed);
  void Open();

  // From the market's threads: returns when the request may be answered.
  void Pass(const std::string& item_id);
  // At most 30 seconds.
  bool AwaitHeld(int count);
  std::vector<std::string> HeldIds() const;
  std::set<std::string> PassedIds() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int allowed_ = 0;
  std::vector<std::string> held_;
  std::set<std::string> passed_;
};

// A run over the test window, its controls and prompts, with the market on
// 127.0.0.1 answering the catalog's items (error answers for unknown ones and
// for the failing key, and the market's faults for its fault items) and
// serving their images, and a fixed clock. The desktop is a folder of the test.
class RunTest : public testing::Test {
 protected:
  RunTest();
  ~RunTest() override;
  void SetUp() override;
  void TearDown() override;

  // A new controller with the fixture's credentials.
  void NewController();

  // Rows with these item IDs (empty ones too), named "宝贝" + ID.
  void AddRows(const std::vector<std::string>& ids);
  std::vector<std::string> ListIds();
  std::vector<int> Selected();
  std::string LogText() const;
  std::string SavePathBox();
  std::vector<CompletionScene> Completions();
  std::vector<ControlChange> ControlChanges();
  std::string PauseCaptionShown();
  std::vector<app::ShownMessage> Questions();
  // Answers the next stop question.
  void StopWith(app::QuestionAnswer answer);

  std::filesystem::path Desktop() const;
  // The default package path under the fixture's clock (GBK).
  std::string DefaultPackagePath() const;
  // Catalog items that answer, from the first.
  static std::vector<std::string> CatalogIds(int count);

  common::HeadlessUiThread ui_thread_;
  TestWindow window_;
  app::HeadlessSettingsControls settings_controls_;
  HeadlessRunControls controls_;
  TestPrompts prompts_;
  app::Settings settings_{.desc_image_mode = app::DescImageMode::kOff,
                          .desc_image_failure = app::ImageFailure::kKeep,
                          .package_format = app::PackageFormat::k5X,
                          .listing_rules = {}};
  app::TempFolder temp_;
  market::Server market_;
  ItemDoor door_;
  app::CredentialList credentials_;
  std::map<std::string, market::CatalogItem> served_items_;  // answered instead of the catalog's
  std::filesystem::path journal_note_;  // empty: no note of the journal is kept
  std::unique_ptr<RunController> controller_;

 private:
  class CompletionRecorder;
  std::unique_ptr<CompletionRecorder> completion_window_;
};

// The records of a package file as Python's csv module reads them (GBK fields).
std::vector<std::vector<std::string>> ReadPackage(const std::filesystem::path& file);

// The control states of the window's table: while a run is going, or after it.
std::vector<ControlChange> RunningChanges(bool running);

}  // namespace run
