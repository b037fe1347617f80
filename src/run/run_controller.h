#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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
#include "convert/key_rests.h"
#include "convert/live_options.h"
#include "convert/unoffered_hosts.h"
#include "run/completion.h"
#include "run/default_output.h"
#include "run/run_journal.h"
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

// Why a run did not go on where a cut left it.
enum class ResumeRefusal {
  kNone,            // it goes on
  kNotStarted,      // as a new run would not start (a run going; the user was told why)
  kNoJournal,       // no journal there
  kJournalInUse,    // a run going on holds it
  kJournalDamaged,  // it cannot be read as a journal
  kOtherPackage,    // the save-path box names another package than the journal's
  kOtherList,       // the list holds other rows than the journal's run
};

struct ResumeOutcome {
  ResumeRefusal refusal = ResumeRefusal::kNone;
  std::string reason;  // one line, naming the journal; empty with kNone and kNotStarted
};

// The refusal a journal that could not be read stands for.
ResumeRefusal ResumeRefusalOf(JournalProblem problem);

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
  // The note that names the journal of the run started last (JournalNoteFile);
  // empty: none is kept.
  std::filesystem::path journal_note = {};
};

// Package generation over the whole item list: "生成数据包", "暂停按钮" and
// "停止按钮". Five workers take the rows in list order and convert them; the
// last to finish writes the package, removes the items that succeeded from
// the list and opens the completion window.
//
// Each run keeps a journal beside its package (run_journal.h), so that a run
// cut off before it wrote its package can go on (ResumeRun). The package
// written, or a stop without one, removes it; a package that could not be
// written keeps it, as does the end of the program during a run.
class RunController {
 public:
  explicit RunController(RunEnvironment environment);
  // A run still going is stopped without a package; every worker is joined.
  // Its journal stays, to go on with.
  ~RunController();
  RunController(const RunController&) = delete;
  RunController& operator=(const RunController&) = delete;

  // "生成数据包": fixes the package path (the default one on the desktop when
  // the save-path box holds none, else the box's path), removes the rows without an item ID, starts
  // the workers and returns. False when nothing was started: the list is empty, it holds more than
  // kMaxRunItems rows (the user is told), or a run is going. Any thread; it runs on the window
  // thread.
  bool StartRun();
  // Goes on with the run whose journal is `journal_file`, cut off before it
  // wrote its package. The save-path box must name that package, and the list
  // hold the run's rows, all of them or only those left, in their order. The
  // items the journal holds, their images still there, are kept as they are;
  // the others are converted, in the journal's layout. Any thread; it runs on
  // the window thread.
  ResumeOutcome ResumeRun(const std::filesystem::path& journal_file);
  // At start, with the list empty: when the run last started here left its
  // journal, asks whether to go on with it. Yes fills the list with the rows
  // left and the save-path box with its package, and goes on (the user is
  // told when it cannot); No removes the journal, its images stay. Any thread;
  // it runs on the window thread.
  void OfferUnfinishedRun();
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
  // The options the last run started took, its own or, going on after a
  // cut, its journal's; nothing before the first. Any thread.
  std::optional<RunOptions> LastRunOptions() const;

 private:
  // On the window thread: a new run, or, with a journal, the run it records.
  ResumeOutcome Start(const std::filesystem::path& journal_file);
  void Offer();  // on the window thread
  // Rows of the run (0-based, ascending) as rows of the list, leaving out
  // those the list does not hold.
  std::vector<int> ListRowsOf(const std::vector<int>& run_rows) const;
  // The package written or given up: the journal and its note go.
  void DropJournal();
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
  // The current run's, which its workers share through conversion_.
  std::unique_ptr<convert::KeyRests> key_rests_;
  std::unique_ptr<convert::UnofferedHosts> unoffered_hosts_;
  // Fixed when a run starts: where its package goes (GBK); for each row left
  // in the list, its index in the list as it was before rows without an ID
  // left; for each of the run's rows, its row in the list (-1: converted
  // before a cut, not in the list); the item IDs and names of the run's rows.
  std::string package_path_;
  std::vector<int> start_rows_;
  std::vector<int> list_rows_;
  std::vector<std::string> item_ids_;
  std::vector<std::string> item_names_;
  // The options the run applies, set before its workers start (window
  // thread), and its listing rules' lines for its completion.
  std::optional<RunOptions> run_options_;
  std::vector<std::string> applied_rules_;
  RunJournal journal_;
  std::filesystem::path journal_file_;
  std::mutex workers_mutex_;
  std::vector<std::jthread> workers_;  // the current run's, in start order
};

}  // namespace run
