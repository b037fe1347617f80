#include "cli/generate_command.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "app/credential_list.h"
#include "app/edit_control.h"
#include "app/endpoints.h"
#include "app/headless_settings_controls.h"
#include "app/headless_window.h"
#include "app/ini_file.h"
#include "app/item_list.h"
#include "app/item_list_snapshot.h"
#include "app/list_file.h"
#include "app/option_controls.h"
#include "app/output_path.h"
#include "app/settings_file.h"
#include "app/whole_file.h"
#include "cli/echoing_log.h"
#include "cli/exit_code.h"
#include "cli/global_options.h"
#include "cli/home.h"
#include "cli/progress_bar.h"
#include "cli/stop_on_interrupt.h"
#include "cli/terminal_prompts.h"
#include "common/encoding.h"
#include "common/headless_ui_thread.h"
#include "run/completion.h"
#include "run/headless_completion_window.h"
#include "run/headless_run_controls.h"
#include "run/run_controller.h"

namespace cli {
namespace {

struct GenerateArguments {
  std::filesystem::path list_file;
  std::string out;
  int format = 0;  // 0: as options.ini says
  std::string desc_images;
  std::string on_image_failure;
  std::string links;
  bool custom_sale_props = false;
  bool remove_sale_props = false;
  bool verbose = false;
};

int Fail(const std::string& utf8_reason) {
  std::fprintf(stderr, "itempack-cli: generate: %s\n", utf8_reason.c_str());
  return static_cast<int>(ExitCode::kFailure);
}

// The flags change this run's options only; options.ini stays as it is.
void ApplyOptionFlags(const GenerateArguments& arguments, app::SettingsControls& controls) {
  auto& options = controls.OptionControlsPort();
  if (arguments.format == 4) options.CheckRadio(app::OptionRadioButton::kFormat4);
  if (arguments.format == 5) options.CheckRadio(app::OptionRadioButton::kFormat5);
  if (arguments.links == "keep") options.CheckRadio(app::OptionRadioButton::kKeepLinks);
  if (arguments.links == "remove") options.CheckRadio(app::OptionRadioButton::kRemoveLinks);
  if (arguments.links.starts_with("replace=")) {
    options.CheckRadio(app::OptionRadioButton::kReplaceLinks);
    controls.ReplacementLinkBoxPort().SetText(
        common::Utf8ToGbk(arguments.links.substr(std::string_view("replace=").size())));
  }
  if (arguments.custom_sale_props) {
    options.SetBoxChecked(app::OptionCheckBox::kCollectCustomSaleProps, true);
  }
  if (arguments.remove_sale_props) {
    options.SetBoxChecked(app::OptionCheckBox::kRemoveSaleProps, true);
  }
}

app::Settings WithSettingFlags(const GenerateArguments& arguments, app::Settings settings) {
  static const std::map<std::string, int, std::less<>> kDescImageModes = {
      {"off", 0}, {"all", 1}, {"taobao", 2}};
  static const std::map<std::string, int, std::less<>> kFailureModes = {
      {"keep", 1}, {"delete", 2}, {"retry", 3}};
  if (arguments.format != 0) settings.package_format = arguments.format;
  if (auto mode = kDescImageModes.find(arguments.desc_images); mode != kDescImageModes.end()) {
    settings.desc_image_mode = mode->second;
  }
  if (auto mode = kFailureModes.find(arguments.on_image_failure); mode != kFailureModes.end()) {
    settings.desc_image_failure = mode->second;
  }
  return settings;
}

std::optional<std::vector<app::ItemListRow>> ReadListFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  std::vector<app::ItemListRow> rows;
  if (!app::ReadListRows(stream, [&rows](app::ItemListRow&& row) { rows.push_back(row); })) {
    return std::nullopt;
  }
  return rows;
}

// Waits for the run to end, drawing the progress bar on a terminal.
std::optional<run::Completion> AwaitRun(run::RunController& controller, bool draw_progress) {
  if (draw_progress) {
    ProgressBar bar(stderr);
    for (;;) {
      const auto progress = controller.AwaitProgress(
          [](const run::RunProgress& now) { return now.phase == run::RunPhase::kIdle; },
          std::chrono::milliseconds(250));
      bar.Draw({progress.total_items, progress.converted, progress.succeeded});
      if (progress.phase == run::RunPhase::kIdle) break;
    }
    bar.Finish();
  }
  return controller.WaitUntilIdle();
}

int RunGenerate(const GenerateArguments& arguments, const GlobalOptions& global) {
  const auto files = OpenHome(global);
  if (!files) return static_cast<int>(ExitCode::kFailure);
  const auto rows = ReadListFile(arguments.list_file);
  if (!rows) return Fail("cannot read the list file " + arguments.list_file.string());
  if (rows->empty())
    return Fail("the list file " + arguments.list_file.string() + " holds no items");

  const app::IniFile options_ini(files->settings_file);
  const auto endpoints = app::ReadEndpoints(options_ini);
  auto credentials = app::LoadCredentials(endpoints.credentials_url, files->credentials_file);
  for (const auto& problem : credentials.problems) {
    std::fprintf(stderr, "itempack-cli: %s\n", common::GbkToUtf8(problem).c_str());
  }
  if (credentials.credentials.empty()) {
    return Fail(common::GbkToUtf8(app::CredentialsFailedMessage()));
  }

  const bool draw_progress = !arguments.verbose && isatty(STDERR_FILENO) != 0;
  // Before any thread starts, so that only the watcher below receives Ctrl-C.
  BlockInterrupts();

  common::HeadlessUiThread ui_thread;
  app::HeadlessWindow window;
  EchoingLog echoing_log(window.OperationLogPort(), !draw_progress);
  app::HeadlessSettingsControls settings_controls;
  TerminalPrompts prompts;
  run::HeadlessRunControls run_controls;
  run::HeadlessCompletionWindow completion_window;

  app::SettingsFile settings_file(ui_thread, settings_controls.OptionControlsPort(),
                                  settings_controls.ReplacementLinkBoxPort(), prompts,
                                  files->settings_file);
  settings_file.LoadSettings();
  ui_thread.Invoke([&] { ApplyOptionFlags(arguments, settings_controls); });

  app::ItemList item_list(ui_thread, window.ItemListPort(), window.CountLabelPort());
  for (const auto& row : *rows) item_list.AppendRow(row);

  // The log port the run writes to echoes its lines; the rest is the window's.
  struct EchoingWindow final : app::MainWindowControls {
    EchoingWindow(app::MainWindowControls& inner, app::LogControl& log)
        : inner_(inner), log_(log) {}
    app::ItemListControl& ItemListPort() override { return inner_.ItemListPort(); }
    app::LabelControl& CountLabelPort() override { return inner_.CountLabelPort(); }
    app::LogControl& OperationLogPort() override { return log_; }
    app::EditControl& AddressBoxPort() override { return inner_.AddressBoxPort(); }
    app::MainWindowControls& inner_;
    app::LogControl& log_;
  } echoing_window(window, echoing_log);

  run::RunController controller({
      .ui_thread = ui_thread,
      .window = echoing_window,
      .settings_controls = settings_controls,
      .controls = run_controls,
      .prompts = prompts,
      .completion_window = completion_window,
      .settings = [&] { return WithSettingFlags(arguments, settings_file.Current()); },
      .credentials = credentials.credentials,
      .endpoints = endpoints,
  });

  if (!arguments.out.empty()) {
    // A dialog only offers folders that exist; on the command line, make it so.
    std::error_code error;
    const auto out_folder = std::filesystem::absolute(arguments.out, error).parent_path();
    if (!error) std::filesystem::create_directories(out_folder, error);
    if (error) return Fail("cannot create the folder of " + arguments.out);
    ui_thread.Invoke(
        [&] { prompts.Answers().SetNextSaveFileAnswer(common::Utf8ToGbk(arguments.out)); });
    const auto target =
        app::ChooseOutputPath(ui_thread, settings_controls.SavePathBoxPort(), prompts);
    if (!target || target->package_name.empty()) return Fail("--out needs a file name");
    controller.SetOutputTarget(*target);
  }

  StopOnInterrupt interrupt([&](bool with_package) {
    ui_thread.Invoke([&] {
      prompts.Answers().SetNextQuestionAnswer(with_package ? app::QuestionAnswer::kYes
                                                           : app::QuestionAnswer::kNo);
    });
    controller.StopRun();
  });
  if (!controller.StartRun()) return static_cast<int>(ExitCode::kFailure);
  const auto completion = AwaitRun(controller, draw_progress);

  // The rows left are the items that did not succeed: the list file keeps them.
  const auto left = app::SnapshotRows(ui_thread, item_list);
  if (!app::WriteWholeFile(arguments.list_file, app::FormatListFile(left))) {
    std::fprintf(stderr, "itempack-cli: generate: cannot rewrite the list file %s\n",
                 arguments.list_file.string().c_str());
  }
  if (!completion) {
    std::fprintf(stderr, "itempack-cli: generate: stopped without a package; %zu items left\n",
                 left.size());
    return static_cast<int>(ExitCode::kItemsFailed);
  }
  const auto labels = run::LabelsOf(*completion);
  std::fprintf(stderr, "%s  %s  %s  %s\n", common::GbkToUtf8(labels.total).c_str(),
               common::GbkToUtf8(labels.succeeded).c_str(),
               common::GbkToUtf8(labels.failed).c_str(),
               common::GbkToUtf8(completion->package_path).c_str());
  if (!completion->package_written) return static_cast<int>(ExitCode::kFailure);
  return static_cast<int>(completion->failed == 0 ? ExitCode::kDone : ExitCode::kItemsFailed);
}

}  // namespace

Command AddGenerateCommand(CLI::App& app, const GlobalOptions& global) {
  auto arguments = std::make_shared<GenerateArguments>();
  auto* generate = app.add_subcommand(
      "generate", "build a data package (CSV and image folder) from the items of a list file");
  generate->add_option("--list", arguments->list_file, "list file; rewritten with the rows left")
      ->required();
  generate->add_option("--out", arguments->out,
                       "package file (default: a new csv<stamp>.csv on the desktop)");
  generate->add_option("--format", arguments->format, "淘宝助理 4 or 5 (default: options.ini)")
      ->check(CLI::IsMember({4, 5}));
  generate->add_option("--desc-images", arguments->desc_images, "description images")
      ->check(CLI::IsMember({"off", "all", "taobao"}));
  generate
      ->add_option("--on-image-failure", arguments->on_image_failure,
                   "a description image that failed")
      ->check(CLI::IsMember({"keep", "delete", "retry"}));
  generate
      ->add_option("--links", arguments->links,
                   "hyperlinks in descriptions: keep, remove, replace=URL")
      ->check([](const std::string& value) {
        return value == "keep" || value == "remove" ||
                       (value.starts_with("replace=") && value.size() > 8)
                   ? std::string()
                   : std::string("expected keep, remove or replace=URL");
      });
  generate->add_flag("--custom-sale-props", arguments->custom_sale_props,
                     "collect custom sales attributes");
  generate->add_flag("--remove-sale-props", arguments->remove_sale_props,
                     "leave the sales attributes out");
  generate->add_flag("-v,--verbose", arguments->verbose, "log lines instead of a progress bar");
  return {generate, [arguments, &global] { return RunGenerate(*arguments, global); }};
}

}  // namespace cli
