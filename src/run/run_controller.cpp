#include "run/run_controller.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <string>
#include <system_error>
#include <utility>

#include "app/list/item_list_row.h"
#include "app/ports/item_list_control.h"
#include "app/ports/main_window_controls.h"
#include "app/ports/prompts.h"
#include "app/ports/settings_controls.h"
#include "app/ports/text_control.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "common/ui_thread.h"
#include "convert/hyperlink_mode.h"
#include "convert/item_failure.h"
#include "convert/messages.h"
#include "convert/package_file.h"
#include "convert/worker_context.h"
#include "run/messages.h"
#include "run/run_controls.h"

namespace run {

ResumeRefusal ResumeRefusalOf(JournalProblem problem) {
  switch (problem) {
    case JournalProblem::kMissing:
      return ResumeRefusal::kNoJournal;
    case JournalProblem::kInUse:
      return ResumeRefusal::kJournalInUse;
    default:
      return ResumeRefusal::kJournalDamaged;
  }
}

RunController::RunController(RunEnvironment environment)
    : environment_(std::move(environment)),
      item_list_(environment_.ui_thread, environment_.window.item_list,
                 environment_.window.count_label),
      log_(environment_.ui_thread, environment_.window.operation_log),
      options_(environment_.ui_thread, environment_.settings_controls) {}

RunController::~RunController() {
  if (state_.BeginStop()) {
    JoinWorkers();
    state_.End(std::nullopt);
  }
  WaitUntilIdle();
}

bool RunController::StartRun() {
  return environment_.ui_thread.Call([this] { return Start({}).refusal == ResumeRefusal::kNone; });
}

ResumeOutcome RunController::ResumeRun(const std::filesystem::path& journal_file) {
  return environment_.ui_thread.Call([&] { return Start(journal_file); });
}

void RunController::OfferUnfinishedRun() {
  environment_.ui_thread.Invoke([this] { Offer(); });
}

void RunController::TogglePause() {
  environment_.ui_thread.Invoke([this] {
    RunControls& controls = environment_.controls;
    if (controls.PauseButtonCaption() == PauseCaption()) {
      state_.Gate().Pause();
      controls.SetPauseButtonCaption(ResumeCaption());
    } else {
      state_.Gate().Resume();
      controls.SetPauseButtonCaption(PauseCaption());
    }
  });
}

void RunController::StopRun() {
  environment_.ui_thread.Invoke([this] {
    if (state_.Progress().phase != RunPhase::kRunning) return;
    const app::QuestionAnswer answer =
        environment_.prompts.AskQuestion(messages::StopQuestion(), messages::StopQuestionTitle());
    // The workers go on while the box is open; the last may begin to finish.
    if (answer == app::QuestionAnswer::kCancel) return;
    Stop(answer == app::QuestionAnswer::kYes ? StopAnswer::kWithPackage
                                             : StopAnswer::kWithoutPackage);
  });
}

void RunController::Stop(StopAnswer answer) {
  environment_.ui_thread.Invoke([this, answer] {
    if (!state_.BeginStop()) return;
    JoinWorkers();
    RunResults results = state_.TakeResults();
    if (answer == StopAnswer::kWithPackage) {
      convert::ApplyHyperlinkMode(results.rows, run_options_->row.hyperlink, log_);
      WritePackage(results);
    } else {
      log_.AppendLogLine(messages::StoppedWithoutPackage());
      item_list_.DeselectRows(ListRowsOf(results.converted_rows));
      DropJournal();  // the seller chose to have nothing of this run
      ShowControlsRunning(false);
      state_.End(std::nullopt);
    }
  });
}

RunProgress RunController::Progress() const { return state_.Progress(); }

RunProgress RunController::AwaitProgress(const std::function<bool(const RunProgress&)>& done,
                                         std::chrono::milliseconds timeout) {
  return state_.AwaitProgress(environment_.ui_thread, done, timeout);
}

std::optional<Completion> RunController::WaitUntilIdle() {
  state_.AwaitIdle(environment_.ui_thread);
  JoinWorkers();
  return state_.LastCompletion();
}

std::optional<app::OutputTarget> RunController::FixOutput() {
  app::TextControl& save_path_box = environment_.settings_controls.save_path_box;
  const std::string box_text = save_path_box.Text();
  if (box_text == app::SavePathHint() || common::Trim(box_text).empty()) {
    DefaultOutput output = MakeDefaultOutput(environment_.desktop_folder());
    save_path_box.SetText(output.package_path);
    package_path_ = std::move(output.package_path);
    return std::move(output.target);
  }
  // A typed or pasted path counts as if "更改" had chosen it; a relative one
  // would put the package and its image references in different places.
  std::string path = app::PackagePathOf(box_text);
  std::error_code error;
  const auto absolute = std::filesystem::absolute(common::PathFromText(path), error);
  if (!error) path = common::TextFromPath(absolute);
  app::OutputTarget target = app::OutputTargetOf(path);
  if (target.package_name.empty()) {
    environment_.prompts.ShowMessage(messages::CheckFileName(), messages::NoticeTitle());
    return std::nullopt;
  }
  if (path != box_text) save_path_box.SetText(path);
  package_path_ = std::move(path);
  return target;
}

namespace {

std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string ImageFolderOf(const app::OutputTarget& target) {
  return target.folder + target.package_name;
}

ResumeOutcome Refused(ResumeRefusal refusal, std::string reason = {}) {
  return {.refusal = refusal, .reason = std::move(reason)};
}

}  // namespace

ResumeOutcome RunController::Start(const std::filesystem::path& journal_file) {
  app::ItemListControl& list = environment_.window.item_list;
  const bool resuming = !journal_file.empty();
  // A run that goes on may have nothing left but writing its package.
  if (state_.Progress().phase != RunPhase::kIdle || (!resuming && list.RowCount() == 0)) {
    return Refused(ResumeRefusal::kNotStarted);
  }
  // A rule whose value did not read would pass for one left off: a price
  // factor of "1,5" must not sell at cost; a saved import folder that is no
  // folder, for none, and the pictures would be named as on this machine.
  const app::Settings settings = environment_.settings();
  for (const std::string* problem : {&settings.rules_problem, &settings.import_folder_problem}) {
    if (problem->empty()) continue;
    environment_.prompts.ShowMessage(*problem, messages::NoticeTitle());
    return Refused(ResumeRefusal::kNotStarted);
  }
  if (resuming) {
    // The box must name the journal's package; a default one would be new.
    const std::string box_text = environment_.settings_controls.save_path_box.Text();
    if (box_text == app::SavePathHint() || common::Trim(box_text).empty()) {
      return Refused(ResumeRefusal::kOtherPackage,
                     "no package path is given for the journal " + journal_file.string());
    }
  }
  std::optional<app::OutputTarget> output = FixOutput();
  if (!output) return Refused(ResumeRefusal::kNotStarted);
  // A new run's journal is made new; whatever is there already (another
  // run's journal, a planted link) is neither replaced nor followed.
  const std::filesystem::path new_journal = common::PathFromText(JournalPathOf(package_path_));
  if (!resuming && JournalPathTaken(new_journal)) {
    environment_.prompts.ShowMessage(
        messages::JournalInTheWay(common::Utf8ToGbk(new_journal.string())),
        messages::NoticeTitle());
    return Refused(ResumeRefusal::kNotStarted);
  }
  state_.SetTarget(std::move(*output));
  if (list.RowCount() > kMaxRunItems) {
    environment_.prompts.ShowMessage(messages::TooManyItems(), messages::NoticeTitle());
    return Refused(ResumeRefusal::kNotStarted);
  }
  // The rows left remember their place in the list as it was, for callers
  // that hold the list elsewhere too (a list file).
  start_rows_.clear();
  for (int row = list.RowCount() - 1; row >= 0; --row) {
    if (list.Cell(row, app::kIdColumn).empty()) {
      list.RemoveRow(row);
    } else {
      start_rows_.push_back(row);
    }
  }
  std::reverse(start_rows_.begin(), start_rows_.end());
  const int list_count = list.RowCount();
  // Taken once: every item follows, and the completion names, the options
  // the run began with, even when the settings are saved again mid-run.
  RunOptions options{.settings = environment_.settings(), .row = options_.Read()};
  if (options.settings.package_format == app::PackageFormat::kNotSet) {
    options.settings.package_format = app::PackageFormat::k5X;
  }
  JournalHeader header{.package_path = package_path_,
                       .package_format = options.settings.package_format,
                       .started = NowSeconds(),
                       .options = options,
                       .rows = {}};
  header.rows.reserve(static_cast<std::size_t>(list_count));
  for (int row = 0; row < list_count; ++row) {
    app::ItemListRow cells;
    for (int column = 0; column < app::kItemListColumnCount; ++column) {
      cells[static_cast<std::size_t>(column)] = list.Cell(row, column);
    }
    header.rows.push_back(std::move(cells));
  }

  std::vector<ConvertedRow> converted;
  list_rows_.resize(header.rows.size());
  std::iota(list_rows_.begin(), list_rows_.end(), 0);
  if (resuming) {
    JournalReading reading = journal_.Resume(journal_file);
    if (!reading.contents) return Refused(ResumeRefusalOf(reading.problem), reading.reason);
    if (reading.contents->header.package_path != package_path_) {
      journal_.Close();
      return Refused(ResumeRefusal::kOtherPackage,
                     "the journal " + journal_file.string() + " is of the package " +
                         common::GbkToUtf8(reading.contents->header.package_path));
    }
    std::optional<ResumePlan> plan = PlanResume(
        reading.contents->header, KeptItems(std::move(reading.contents->items)), header.rows);
    if (!plan) {
      journal_.Close();
      return Refused(
          ResumeRefusal::kOtherList,
          "the list holds other items than the run of the journal " + journal_file.string());
    }
    header = std::move(reading.contents->header);
    // A run goes on as it began; a journal that kept no options keeps its layout.
    if (header.options) {
      options = *header.options;
    } else {
      options.settings.package_format = header.package_format;
    }
    list_rows_ = std::move(plan->list_rows);
    RemoveLeftoverImages(ImageFolderOf(state_.Target()), header.started, plan->kept);
    for (JournalItem& item : plan->kept) {
      converted.push_back({.row_number = item.position, .row = std::move(item.row)});
    }
    journal_file_ = journal_file;
  } else {
    journal_file_ = new_journal;
    // The run can do without: it only cannot go on after a cut.
    if (std::optional<std::string> failure = journal_.Create(journal_file_, header)) {
      log_.AppendLogLine(messages::JournalNotKept(common::Utf8ToGbk(*failure)));
    }
  }
  if (journal_.Held() && !environment_.journal_note.empty()) {
    if (std::optional<std::string> failure =
            NoteJournal(environment_.journal_note, journal_file_)) {
      log_.AppendLogLine(messages::JournalNotKept(common::Utf8ToGbk(*failure)));
    }
  }

  const int total_items = static_cast<int>(header.rows.size());
  // The rows as they stand now name the items that fail, whatever the list
  // shows by the time the run ends.
  std::vector<ListedItem> items;
  items.reserve(header.rows.size());
  item_ids_.clear();
  item_names_.clear();
  for (const app::ItemListRow& row : header.rows) {
    items.push_back({row[app::kIdColumn], row[app::kNameColumn]});
    item_ids_.push_back(row[app::kIdColumn]);
    item_names_.push_back(row[app::kNameColumn]);
  }
  log_.AppendLogLine(messages::EmptyIdsRemoved(list_count));
  if (resuming) {
    log_.AppendLogLine(messages::RunResumed(static_cast<int>(converted.size()), total_items));
  }
  environment_.window.count_label.SetText(std::to_string(list_count));

  JoinWorkers();  // the last run's, which have ended
  if (!state_.Begin(std::move(items), converted)) {
    journal_.Close();
    return Refused(ResumeRefusal::kNotStarted);
  }
  applied_rules_ = app::DescribeListingRules(options.settings.listing_rules);
  run_options_ = std::move(options);
  const std::string image_folder = ImageFolderOf(state_.Target());
  std::error_code ignored;
  std::filesystem::create_directory(common::PathFromText(image_folder), ignored);
  key_rests_ = std::make_unique<convert::KeyRests>(environment_.credentials.size());
  unoffered_hosts_ = std::make_unique<convert::UnofferedHosts>();
  conversion_ = std::make_unique<convert::ConvertEnvironment>(convert::ConvertEnvironment{
      .ui_thread = environment_.ui_thread,
      .item_list = item_list_,
      .log_control = environment_.window.operation_log,
      .settings = run_options_->settings,
      .options = run_options_->row,
      .credentials = environment_.credentials,
      .hosts = {environment_.endpoints.gateway_host, environment_.endpoints.proxy_a_host,
                environment_.endpoints.proxy_b_host},
      .mall_host = environment_.endpoints.mall_host,
      .rows = state_,
      .gate = state_.Gate(),
      .key_rests = *key_rests_,
      .unoffered_hosts = *unoffered_hosts_,
      .total_items = total_items,
      .image_folder = image_folder,
      .list_rows = list_rows_});
  {
    std::lock_guard lock(workers_mutex_);
    for (int worker_number = 1; worker_number <= common::kWorkerCount; ++worker_number) {
      workers_.emplace_back([this, worker_number] { RunWorker(worker_number); });
    }
  }
  ShowControlsRunning(true);
  return {};
}

void RunController::Offer() {
  const std::filesystem::path& note = environment_.journal_note;
  if (note.empty() || state_.Progress().phase != RunPhase::kIdle ||
      environment_.window.item_list.RowCount() != 0) {
    return;
  }
  const std::optional<std::filesystem::path> journal_file = NotedJournal(note);
  if (!journal_file) return;
  const JournalReading reading = ReadJournal(*journal_file);
  // Another run holds it: not ours to offer.
  if (reading.problem == JournalProblem::kInUse) return;
  if (!reading.contents) {
    ForgetJournal(note, *journal_file);  // nothing to go on with
    return;
  }
  const JournalHeader& header = reading.contents->header;
  std::vector<bool> kept(header.rows.size(), false);
  const std::vector<JournalItem> kept_items = KeptItems(reading.contents->items);
  for (const JournalItem& item : kept_items)
    kept[static_cast<std::size_t>(item.position - 1)] = true;
  const bool go_on =
      environment_.prompts.AskYesNo(messages::ResumeQuestion(static_cast<int>(kept_items.size()),
                                                             static_cast<int>(header.rows.size())),
                                    messages::NoticeTitle());
  if (!go_on) {
    RunJournal journal;
    if (journal.Resume(*journal_file).contents) journal.Remove();
    ForgetJournal(note, *journal_file);
    return;
  }
  for (std::size_t index = 0; index < header.rows.size(); ++index) {
    if (!kept[index]) item_list_.AppendRow(header.rows[index]);
  }
  environment_.settings_controls.save_path_box.SetText(header.package_path);
  const ResumeOutcome outcome = Start(*journal_file);
  if (!outcome.reason.empty()) {
    environment_.prompts.ShowMessage(messages::CannotResume(common::Utf8ToGbk(outcome.reason)),
                                     messages::NoticeTitle());
  }
}

std::optional<RunOptions> RunController::LastRunOptions() const {
  return environment_.ui_thread.Call([this] { return run_options_; });
}

std::vector<int> RunController::ListRowsOf(const std::vector<int>& run_rows) const {
  std::vector<int> rows;
  rows.reserve(run_rows.size());
  for (const int row : run_rows) {
    const int list_row = list_rows_[static_cast<std::size_t>(row)];
    if (list_row >= 0) rows.push_back(list_row);
  }
  return rows;
}

void RunController::DropJournal() {
  journal_.Remove();
  if (!environment_.journal_note.empty()) ForgetJournal(environment_.journal_note, journal_file_);
}

void RunController::RunWorker(int worker_number) {
  {
    convert::WorkerContext context(worker_number);
    while (state_.Gate().Pass()) {
      const std::optional<int> row_number = state_.ClaimRow();
      if (!row_number) break;
      // The ID goes into the signed query as it is, and an item's ID is all
      // digits: any other is refused here, with no request made.
      if (!common::IsDecimalDigits(item_ids_[static_cast<std::size_t>(*row_number - 1)])) {
        convert::ItemFailure failure{convert::ItemFailureKind::kBadItemId,
                                     messages::ItemIdNotDigits()};
        // Its lines, like any failed item's, tell the seller which row it was.
        context.last_row_number = *row_number;
        const convert::messages::ItemPosition position{
            .worker = worker_number, .row = *row_number, .total = conversion_->total_items};
        log_.AppendLogLine(convert::messages::ItemStarted(
            position, item_names_[static_cast<std::size_t>(*row_number - 1)]));
        log_.AppendLogLine(convert::messages::ItemNotRequested(position, failure.text));
        state_.CountConverted(*row_number, std::move(failure));
        continue;
      }
      convert::ItemResult result = convert::ConvertItem(context, *row_number, *conversion_);
      // Recorded before the item counts as converted, so that a run cut off
      // after that never has to convert it again.
      if (result.outcome == convert::ItemOutcome::kSucceeded) {
        if (std::optional<std::string> failure =
                journal_.Append({.position = *row_number,
                                 .item_id = item_ids_[static_cast<std::size_t>(*row_number - 1)],
                                 .row = std::move(result.row),
                                 .images = std::move(result.images)})) {
          log_.AppendLogLine(messages::JournalNotKept(common::Utf8ToGbk(*failure)));
        }
      }
      state_.CountConverted(*row_number, result.outcome == convert::ItemOutcome::kFailed
                                             ? std::optional(std::move(result.failure))
                                             : std::nullopt);
    }
    if (state_.LeaveLoop()) FinishRun(worker_number, context.last_row_number);
  }
  state_.EndWorker();
}

void RunController::FinishRun(int worker_number, int last_row_number) {
  RunResults results = state_.TakeResults();
  convert::ApplyHyperlinkMode(results.rows, run_options_->row.hyperlink, log_);
  log_.AppendLogLine(messages::RunFinishing(
      {.worker = worker_number, .row = last_row_number, .total = results.total_items},
      results.succeeded, results.failed));
  WritePackage(results);
}

void RunController::WritePackage(const RunResults& results) {
  common::UiThread& ui_thread = environment_.ui_thread;
  app::TextControl& save_path_box = environment_.settings_controls.save_path_box;
  const std::optional<std::string> write_failure = convert::WritePackageFile(
      results.rows, run_options_->settings.package_format, package_path_, log_);
  Completion completion;
  completion.total_items = results.total_items;
  completion.succeeded = results.succeeded;
  completion.failed = results.failed;
  completion.not_tried = results.not_tried;
  completion.output_folder = state_.Target().folder;
  completion.package_path = package_path_;
  completion.package_written = !write_failure;
  completion.failed_items = results.failed_items;
  completion.applied_rules = applied_rules_;
  completion.unoffered_hosts = unoffered_hosts_->Hosts();
  completion.import_folder = run_options_->settings.import_folder;
  const std::vector<int> list_rows = ListRowsOf(results.converted_rows);
  if (write_failure) {
    // Nothing reached the seller: every row stays for the next run, and the
    // path stays in the box so that it can be mended. The journal stays too:
    // the run can go on once it is.
    completion.write_failure = *write_failure;
    item_list_.DeselectRows(list_rows);
    journal_.Close();
  } else {
    // The next run builds a new default path unless the user chooses one again.
    ui_thread.Invoke([&] { save_path_box.SetText(app::SavePathHint()); });
    item_list_.RemoveRows(list_rows);
    for (const int row : list_rows) {
      completion.converted_rows.push_back(start_rows_[static_cast<std::size_t>(row)]);
    }
    DropJournal();
  }
  ui_thread.Invoke([&] { environment_.completion_window.Open(completion); });
  ShowControlsRunning(false);
  state_.End(completion);
}

void RunController::ShowControlsRunning(bool running) {
  environment_.ui_thread.Invoke([&] {
    ShowRunning(environment_.controls, running);
    // A run that ended paused leaves nothing to resume.
    if (!running) environment_.controls.SetPauseButtonCaption(PauseCaption());
  });
}

// Workers may be waiting for the window, so their end is awaited with the
// window's calls running; then the joins return at once.
void RunController::JoinWorkers() {
  state_.AwaitWorkersEnded(environment_.ui_thread);
  std::vector<std::jthread> ended;
  {
    std::lock_guard lock(workers_mutex_);
    ended.swap(workers_);
  }
}

}  // namespace run
