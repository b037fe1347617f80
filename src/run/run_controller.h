#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/list/item_list.h"
#include "app/operation_log.h"
#include "app/ports/main_window_controls.h"
#include "app/ports/settings_controls.h"
#include "app/settings/credential_list.h"
#include "app/settings/endpoints.h"
#include "app/settings/output_path.h"
#include "app/settings/settings.h"
#include "convert/convert_item.h"
#include "convert/live_options.h"
#include "run/completion.h"
#include "run/default_output.h"
#include "run/run_state.h"

namespace common {
class UiThread;
}

namespace app {
class Prompts;
}  // namespace app

namespace run {

class RunControls;

enum class StopAnswer {
  kWithPackage,     // "是": the items done so far become the package
  kWithoutPackage,  // "否"
};

// The most rows one run takes.
inline constexpr int kMaxRunItems = 1000;

// What runs work with. Everything referred to outlives the controller.
struct RunEnvironment {
  common::UiThread& ui_thread;
  app::MainWindowControls window;           // the item list, its count label and the log
  app::SettingsControls settings_controls;  // the live options and the save-path box
  RunControls& controls;
  app::Prompts& prompts;  // the limit message and the stop question
  CompletionWindow& completion_window;
  std::function<app::Settings()> settings;  // as held in memory at the moment of use
  app::CredentialList credentials;
  app::Endpoints endpoints;
  std::function<std::filesystem::path()> desktop_folder = XdgDesktopFolder;
};

// Package generation over the whole item list: "生成数据包", "暂停按钮" and
// "停止按钮". Five workers take the rows in list order and convert them; the
// last to finish writes the package, removes the items that succeeded from
// the list and opens the completion window.
class RunController {
 public:
  explicit RunController(RunEnvironment environment);
  // A run still going is stopped without a package; every worker is joined.
  ~RunController();
  RunController(const RunController&) = delete;
  RunController& operator=(const RunController&) = delete;

  // "生成数据包": fixes the package path (the default one on the desktop when
  // the save-path box holds none, else the box's path), removes the rows without an item ID, starts
  // the workers and returns. False when nothing was started: the list is empty, it holds more than
  // kMaxRunItems rows (the user is told), or a run is going. Any thread; it runs on the window
  // thread.
  bool StartRun();
  // "暂停按钮": by its caption, pauses the workers at their gate ("暂停") or
  // lets them go on ("继续"); the caption then reads the other. Any thread.
  void TogglePause();
  // "停止按钮": asks whether to write the package of what is done. Yes ends
  // the workers and writes it, No ends them without, Cancel changes nothing;
  // an answer that comes when the run has begun to finish has no effect. Any
  // thread; it runs on the window thread and returns when all is done.
  void StopRun();
  // Ends the run as the stop question's Yes or No does, without asking. Any
  // thread; it runs on the window thread and returns when all is done.
  void Stop(StopAnswer answer);
  RunProgress Progress() const;
  // Waits until the progress satisfies `done`, at most `timeout`.
  RunProgress AwaitProgress(const std::function<bool(const RunProgress&)>& done,
                            std::chrono::milliseconds timeout);
  // Blocks until no run is going and every worker is joined. The completion
  // of the last run; nothing when it ended without a package.
  std::optional<Completion> WaitUntilIdle();

 private:
  bool Start();  // on the window thread
  // The package path from the save-path box: the default one on the desktop
  // when none is there, else the box's path as "更改" would take it. Nothing,
  // with the user told, when that names no package file.
  std::optional<app::OutputTarget> FixOutput();
  void RunWorker(int worker_number);
  void FinishRun(int worker_number, int last_row_number);
  // The finishing steps from the package file on, for a normal end and for a
  // stop with a package.
  void WritePackage(const RunResults& results);
  void ShowControlsRunning(bool running);
  void JoinWorkers();

  RunEnvironment environment_;
  app::ItemList item_list_;
  app::OperationLog log_;
  convert::LiveOptions options_;
  RunState state_;
  std::unique_ptr<convert::ConvertEnvironment> conversion_;  // the current run's
  // Fixed when a run starts: where its package goes (GBK), and for each of its
  // rows the row's index in the list as it was before rows without an ID left.
  std::string package_path_;
  std::vector<int> start_rows_;
  std::mutex workers_mutex_;
  std::vector<std::jthread> workers_;  // the current run's, in start order
};

}  // namespace run
