#include "cli/generate_command.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/list/item_list.h"
#include "app/list/list_file.h"
#include "app/list/list_file_lines.h"
#include "app/list/list_file_lock.h"
#include "app/ports/headless_controls.h"
#include "app/ports/option_controls.h"
#include "app/ports/text_control.h"
#include "app/settings/credential_list.h"
#include "app/settings/endpoints.h"
#include "app/settings/import_folder.h"
#include "app/settings/ini_file.h"
#include "app/settings/listing_rules.h"
#include "app/settings/output_path.h"
#include "app/settings/package_format_text.h"
#include "app/settings/settings_file.h"
#include "app/whole_file.h"
#include "cli/duplicate_ids.h"
#include "cli/echoing_log.h"
#include "cli/exit_code.h"
#include "cli/global_options.h"
#include "cli/home.h"
#include "cli/import_folder_option.h"
#include "cli/progress_bar.h"
#include "cli/stop_on_interrupt.h"
#include "cli/terminal_prompts.h"
#include "common/encoding.h"
#include "common/headless_ui_thread.h"
#include "common/save_file.h"
#include "run/completion.h"
#include "run/failed_items.h"
#include "run/headless_completion_window.h"
#include "run/headless_run_controls.h"
#include "run/messages.h"
#include "run/run_controller.h"
#include "run/run_journal.h"

namespace cli {
namespace {

struct GenerateArguments {
  std::filesystem::path list_file;
  std::string out;
  std::string failures;  // the failed items' CSV; empty: none written
  std::string format;    // "4", "5" or "5u"; empty: as options.ini says
  // The import machine's folder, as given (UTF-8); nothing: as options.ini says.
  std::optional<std::string> import_folder;
  std::string desc_images;
  std::string on_image_failure;
  std::string links;
  bool custom_sale_props = false;
  bool remove_sale_props = false;
  bool verbose = false;
  bool resume = false;
  // The listing rules' flags, as given (UTF-8); empty: not given.
  std::string price_factor;
  std::string price_add;
  std::string price_round;
  std::string price_floor;
  std::vector<std::string> title_replace;
  std::optional<std::string> title_prefix;
  std::optional<std::string> title_suffix;
  bool full_size_images = false;
  bool no_rules = false;
};

int Fail(const std::string& utf8_reason) {
  std::fprintf(stderr, "itempack-cli: generate: %s\n", utf8_reason.c_str());
  return static_cast<int>(ExitCode::kFailure);
}

// The flags change this run's options only; options.ini stays as it is.
void ApplyOptionFlags(const GenerateArguments& arguments, const app::SettingsControls& controls) {
  auto& options = controls.options;
  if (arguments.format == "4") options.CheckRadio(app::OptionRadioButton::kFormat4);
  if (arguments.format == "5") options.CheckRadio(app::OptionRadioButton::kFormat5);
  if (arguments.format == "5u") options.CheckRadio(app::OptionRadioButton::kFormat5Unicode);
  if (arguments.links == "keep") options.CheckRadio(app::OptionRadioButton::kKeepLinks);
  if (arguments.links == "remove") options.CheckRadio(app::OptionRadioButton::kRemoveLinks);
  if (arguments.links.starts_with("replace=")) {
    options.CheckRadio(app::OptionRadioButton::kReplaceLinks);
    controls.replacement_link_box.SetText(
        common::Utf8ToGbk(arguments.links.substr(std::string_view("replace=").size())));
  }
  if (arguments.custom_sale_props) {
    options.SetBoxChecked(app::OptionCheckBox::kCollectCustomSaleProps, true);
  }
  if (arguments.remove_sale_props) {
    options.SetBoxChecked(app::OptionCheckBox::kRemoveSaleProps, true);
  }
}

// The price rule's flags over options.ini's rule; a flag left out keeps the
// rule's value, or the neutral one when options.ini has no price rule.
void ApplyPriceFlags(const GenerateArguments& arguments, std::optional<app::PriceRule>& price) {
  if (arguments.price_factor.empty() && arguments.price_add.empty() &&
      arguments.price_round.empty() && arguments.price_floor.empty()) {
    return;
  }
  app::PriceRule rule = price.value_or(app::PriceRule{});
  // The validators let only values through that read.
  if (!arguments.price_factor.empty())
    rule.factor_micros = *app::ParseAmount(arguments.price_factor);
  if (!arguments.price_add.empty()) rule.add_micros = *app::ParseAmount(arguments.price_add);
  if (!arguments.price_round.empty()) rule.rounding = *app::ParseRounding(arguments.price_round);
  if (!arguments.price_floor.empty()) rule.floor_micros = *app::ParseAmount(arguments.price_floor);
  price = rule;
}

// The title rule's flags over options.ini's rule: --title-replace pairs take
// the place of its pairs, the prefix and the suffix each of its own.
void ApplyTitleFlags(const GenerateArguments& arguments, std::optional<app::TitleRule>& title) {
  if (arguments.title_replace.empty() && !arguments.title_prefix && !arguments.title_suffix) {
    return;
  }
  app::TitleRule rule = title.value_or(app::TitleRule{});
  if (!arguments.title_replace.empty()) {
    rule.replacements.clear();
    for (const std::string& pair : arguments.title_replace) {
      rule.replacements.push_back(*app::ParseReplacement(common::Utf8ToGbk(pair)));
    }
  }
  if (arguments.title_prefix) rule.prefix = common::Utf8ToGbk(*arguments.title_prefix);
  if (arguments.title_suffix) rule.suffix = common::Utf8ToGbk(*arguments.title_suffix);
  title = std::move(rule);
}

app::ListingRules WithRuleFlags(const GenerateArguments& arguments, app::ListingRules rules) {
  if (arguments.no_rules) return {};
  ApplyPriceFlags(arguments, rules.price);
  ApplyTitleFlags(arguments, rules.title);
  if (arguments.full_size_images) rules.full_size_images = true;
  return rules;
}

// The rules a run of generate applies; collection's rules are left out.
app::ListingRules GenerateRules(const app::ListingRules& rules) {
  return {.price = rules.price,
          .title = rules.title,
          .full_size_images = rules.full_size_images,
          .dedupe = false,
          .min_price_micros = std::nullopt,
          .max_price_micros = std::nullopt};
}

app::Settings WithSettingFlags(const GenerateArguments& arguments, app::Settings settings) {
  static const std::map<std::string, app::DescImageMode, std::less<>> kDescImageModes = {
      {"off", app::DescImageMode::kOff},
      {"all", app::DescImageMode::kAll},
      {"taobao", app::DescImageMode::kMarketOnly}};
  static const std::map<std::string, app::ImageFailure, std::less<>> kFailureModes = {
      {"keep", app::ImageFailure::kKeep},
      {"delete", app::ImageFailure::kDelete},
      {"retry", app::ImageFailure::kRetry}};
  // The validator lets only formats through.
  if (!arguments.format.empty())
    settings.package_format = *app::PackageFormatOfText(arguments.format);
  if (arguments.import_folder) {
    settings.import_folder = ImportFolderOf(*arguments.import_folder);
    settings.import_folder_problem.clear();
  }
  if (auto mode = kDescImageModes.find(arguments.desc_images); mode != kDescImageModes.end()) {
    settings.desc_image_mode = mode->second;
  }
  if (auto mode = kFailureModes.find(arguments.on_image_failure); mode != kFailureModes.end()) {
    settings.desc_image_failure = mode->second;
  }
  settings.listing_rules = WithRuleFlags(arguments, std::move(settings.listing_rules));
  // --no-rules sets options.ini's rules aside, the values that do not read too.
  if (arguments.no_rules) settings.rules_problem.clear();
  return settings;
}

// Whether options.ini's rules all read, unless --no-rules sets them aside; a
// flag over a key that does not read does not mend the file. False, with the
// reason out, when one does not: it would pass for a rule left off.
bool RulesRead(const GenerateArguments& arguments, const app::DataFiles& files) {
  if (arguments.no_rules) return true;
  const auto problem = app::FindRulesProblem(app::IniFile(files.settings_file));
  if (!problem) return true;
  Fail(common::GbkToUtf8(app::RulesProblemLine(*problem)) + "; correct it, or give --no-rules");
  return false;
}

// Whether options.ini's import folder is a folder, unless --import-folder
// takes its place. False, with the reason out, when it is not: the pictures
// would be named as on this machine.
bool ImportFolderReads(const GenerateArguments& arguments, const app::DataFiles& files) {
  if (arguments.import_folder) return true;
  const std::string value = app::IniFile(files.settings_file).Read("SAVE", "import_folder");
  if (app::ParseImportFolder(value)) return true;
  Fail("options.ini's [SAVE] import_folder=" + common::GbkToUtf8(value) +
       " is not a Windows folder such as D:\\淘宝数据包; correct it, or give --import-folder");
  return false;
}

// What a run reads before it starts. The list stays locked until the run has
// rewritten it, so no other run converts the same rows and no collection
// appends rows that the rewrite would drop.
struct GenerateInputs {
  app::ListFileLock lock;
  std::string list_bytes;
  std::vector<app::ListFileLine> lines;
  std::vector<std::size_t> row_lines;   // the line of each row, in row order
  std::string package_path;             // GBK, absolute; empty: the default location
  std::filesystem::path failures_file;  // absolute; empty: none asked for
  std::filesystem::path journal_file;   // --resume: the run's journal
};

// The note of this program's last run in the data directory.
std::filesystem::path JournalNote(const app::DataFiles& files) {
  return run::JournalNoteFile(files.state_folder, "itempack-cli");
}

// The absolute form of an option's path; nothing, with the reason out, when
// there is none.
std::optional<std::filesystem::path> AbsoluteOf(const std::string& option,
                                                const std::string& value) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(value, error);
  if (error) {
    Fail("cannot resolve " + option + " " + value);
    return std::nullopt;
  }
  return absolute;
}

// Whether the run may write `file` for the option: not a folder, not the list
// file, and in a folder that exists. False, with the reason out, when not.
bool MayWrite(const std::string& option, const std::filesystem::path& file,
              const std::filesystem::path& list_file) {
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) {
    Fail(option + " names a folder: " + file.string());
    return false;
  }
  if (std::filesystem::equivalent(file, list_file, error)) {
    Fail(option + " names the list file " + list_file.string());
    return false;
  }
  // A dialog only offers folders that exist; on the command line, make it so.
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) {
    Fail("cannot create the folder of " + file.string() + ": " + error.message());
    return false;
  }
  return true;
}

// --out as the run will take it, refused when it cannot hold a package.
std::optional<std::string> PackagePathOf(const std::string& out,
                                         const std::filesystem::path& list_file) {
  const auto absolute = AbsoluteOf("--out", out);
  if (!absolute) return std::nullopt;
  std::error_code error;
  if (std::filesystem::is_directory(*absolute, error)) {
    Fail("--out names a folder: " + absolute->string());
    return std::nullopt;
  }
  const std::string text = app::PackagePathOf(common::TextFromPath(*absolute));
  if (app::OutputTargetOf(text).package_name.empty()) {
    Fail("--out needs a file name");
    return std::nullopt;
  }
  if (!MayWrite("--out", common::PathFromText(text), list_file)) return std::nullopt;
  return text;
}

// The file a path leads to once every link on the way is followed, links
// whose targets are not there yet too: the run would write through them.
// Each ".." goes up from where the links before it led.
std::filesystem::path ResolvedFile(const std::filesystem::path& path) {
  // As many links as the system follows in one path before it gives up.
  constexpr int kMaxLinks = 40;
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  // The parts still to walk, the next one last.
  std::vector<std::filesystem::path> left;
  const auto push_parts = [&left](const std::filesystem::path& parts) {
    const std::vector<std::filesystem::path> in_order(parts.begin(), parts.end());
    left.insert(left.end(), in_order.rbegin(), in_order.rend());
  };
  push_parts(absolute.relative_path());
  std::filesystem::path resolved = absolute.root_path();
  int links = 0;
  while (!left.empty()) {
    const std::filesystem::path part = std::move(left.back());
    left.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      resolved = resolved.parent_path();
      continue;
    }
    std::filesystem::path next = resolved / part;
    const bool link = std::filesystem::is_symlink(std::filesystem::symlink_status(next, error));
    const auto target = link && ++links <= kMaxLinks ? std::filesystem::read_symlink(next, error)
                                                     : std::filesystem::path();
    if (target.empty()) {
      resolved = std::move(next);
      continue;
    }
    if (target.is_absolute()) resolved = target.root_path();
    push_parts(target.relative_path());
  }
  return resolved;
}

// Whether `file`, resolved, is `other` or lies inside it when `inside`.
bool SameOrWithin(const std::filesystem::path& file, const std::filesystem::path& other,
                  bool inside) {
  std::error_code error;
  // Another name of the same file (a hard link) counts as the file.
  if (std::filesystem::equivalent(file, other, error)) return true;
  const auto resolved_other = ResolvedFile(other);
  if (file == resolved_other) return true;
  if (!inside) return false;
  const auto [end, unused] =
      std::mismatch(resolved_other.begin(), resolved_other.end(), file.begin(), file.end());
  return end == resolved_other.end();
}

// --failures as the run will write it, refused before the run when it could
// only fail or would overwrite a file of the run: the list, the package, its
// journal, or anything in its image folder. Compared by the file each path
// leads to, not by its text.
std::optional<std::filesystem::path> FailuresFileOf(const std::string& failures,
                                                    const std::filesystem::path& list_file,
                                                    const std::string& package_path) {
  auto absolute = AbsoluteOf("--failures", failures);
  if (!absolute) return std::nullopt;
  const auto resolved = ResolvedFile(*absolute);
  if (SameOrWithin(resolved, std::filesystem::absolute(list_file), false)) {
    Fail("--failures names the list file " + list_file.string());
    return std::nullopt;
  }
  if (!package_path.empty()) {
    const app::OutputTarget target = app::OutputTargetOf(package_path);
    const struct {
      std::string path;  // GBK
      bool inside;
      const char* what;
    } run_files[] = {
        {package_path, false, "the package "},
        {run::JournalPathOf(package_path), false, "the package's journal "},
        {target.folder + target.package_name, true, "a file in the package's image folder "},
    };
    for (const auto& run_file : run_files) {
      if (SameOrWithin(resolved, common::PathFromText(run_file.path), run_file.inside)) {
        Fail("--failures names " + std::string(run_file.what) + common::GbkToUtf8(run_file.path));
        return std::nullopt;
      }
    }
  }
  if (!MayWrite("--failures", *absolute, list_file)) return std::nullopt;
  return absolute;
}

std::optional<GenerateInputs> ReadInputs(const GenerateArguments& arguments) {
  const std::filesystem::path& list_file = arguments.list_file;
  GenerateInputs inputs;
  inputs.lock = app::ListFileLock::TryLock(list_file, app::MissingListFile::kFail);
  if (inputs.lock.InUse()) {
    Fail("the list file " + list_file.string() + " is in use by another itempack run");
    return std::nullopt;
  }
  // A list past the run's limit is refused as the run would refuse it, but
  // before it is loaded: a long one would take its time and memory first.
  if (!arguments.resume && inputs.lock.Held()) {
    std::ifstream stream(list_file, std::ios::binary);
    if (app::HasMoreRowsThan(stream, static_cast<std::size_t>(run::kMaxRunItems)).value_or(false)) {
      TerminalPrompts().ShowMessage(run::messages::TooManyItems(), run::messages::NoticeTitle());
      return std::nullopt;
    }
  }
  auto bytes = inputs.lock.Held() ? app::ReadWholeFile(list_file) : std::nullopt;
  if (!bytes) {
    Fail("cannot read the list file " + list_file.string());
    return std::nullopt;
  }
  inputs.list_bytes = std::move(*bytes);
  inputs.lines = app::ListFileLines(inputs.list_bytes);
  inputs.row_lines = app::RowLineIndexes(inputs.lines);
  WarnOfRepeatedItemIds(list_file, inputs.lines);
  // A run that goes on may have left nothing to convert.
  if (inputs.row_lines.empty() && !arguments.resume) {
    Fail("the list file " + list_file.string() + " holds no items");
    return std::nullopt;
  }
  if (!arguments.out.empty()) {
    auto package_path = PackagePathOf(arguments.out, list_file);
    if (!package_path) return std::nullopt;
    inputs.package_path = std::move(*package_path);
  }
  if (!arguments.failures.empty()) {
    auto failures_file = FailuresFileOf(arguments.failures, list_file, inputs.package_path);
    if (!failures_file) return std::nullopt;
    inputs.failures_file = std::move(*failures_file);
  }
  return inputs;
}

// One line for a run that could not go on.
int ResumeRefused(const run::ResumeOutcome& outcome) {
  switch (outcome.refusal) {
    case run::ResumeRefusal::kNoJournal:
      return Fail("no unfinished run to resume: " + outcome.reason);
    case run::ResumeRefusal::kJournalInUse:
      return Fail("the run to resume is going on in another itempack run: " + outcome.reason);
    case run::ResumeRefusal::kOtherPackage:
      return Fail("--out is not the package of the run to resume: " + outcome.reason);
    case run::ResumeRefusal::kOtherList:
      return Fail("--list is not the list of the run to resume: " + outcome.reason);
    default:
      return Fail("cannot resume: " + outcome.reason);
  }
}

// The options a run with these flags takes, from `options`: the settings'
// and the option controls' flags over them.
run::RunOptions WithFlags(const GenerateArguments& arguments, run::RunOptions options) {
  options.settings = WithSettingFlags(arguments, std::move(options.settings));
  options.settings.listing_rules = GenerateRules(options.settings.listing_rules);
  convert::RowOptions& row = options.row;
  if (!arguments.format.empty()) row.format4_selected = arguments.format == "4";
  if (arguments.links == "keep") row.hyperlink.mode = convert::HyperlinkMode::kKeep;
  if (arguments.links == "remove") row.hyperlink.mode = convert::HyperlinkMode::kRemove;
  if (arguments.links.starts_with("replace=")) {
    row.hyperlink = {.mode = convert::HyperlinkMode::kReplace,
                     .replacement_link = common::Utf8ToGbk(
                         arguments.links.substr(std::string_view("replace=").size()))};
  }
  if (arguments.custom_sale_props) row.sale.collect_custom_sale_props = true;
  if (arguments.remove_sale_props) row.sale.remove_sale_props = true;
  return options;
}

// Each flag that shapes the rows, given alone.
std::vector<std::pair<std::string, GenerateArguments>> SettingFlagsGiven(
    const GenerateArguments& arguments) {
  std::vector<std::pair<std::string, GenerateArguments>> given;
  const auto add = [&](bool is_given, std::string flag, auto set) {
    if (!is_given) return;
    GenerateArguments alone;
    set(alone);
    given.emplace_back(std::move(flag), std::move(alone));
  };
  add(!arguments.format.empty(), "--format " + arguments.format,
      [&](GenerateArguments& a) { a.format = arguments.format; });
  add(arguments.import_folder.has_value(),
      "--import-folder " + arguments.import_folder.value_or(""),
      [&](GenerateArguments& a) { a.import_folder = arguments.import_folder; });
  add(!arguments.desc_images.empty(), "--desc-images " + arguments.desc_images,
      [&](GenerateArguments& a) { a.desc_images = arguments.desc_images; });
  add(!arguments.on_image_failure.empty(), "--on-image-failure " + arguments.on_image_failure,
      [&](GenerateArguments& a) { a.on_image_failure = arguments.on_image_failure; });
  add(!arguments.links.empty(), "--links " + arguments.links,
      [&](GenerateArguments& a) { a.links = arguments.links; });
  add(arguments.custom_sale_props, "--custom-sale-props",
      [](GenerateArguments& a) { a.custom_sale_props = true; });
  add(arguments.remove_sale_props, "--remove-sale-props",
      [](GenerateArguments& a) { a.remove_sale_props = true; });
  add(!arguments.price_factor.empty(), "--price-factor " + arguments.price_factor,
      [&](GenerateArguments& a) { a.price_factor = arguments.price_factor; });
  add(!arguments.price_add.empty(), "--price-add " + arguments.price_add,
      [&](GenerateArguments& a) { a.price_add = arguments.price_add; });
  add(!arguments.price_round.empty(), "--price-round " + arguments.price_round,
      [&](GenerateArguments& a) { a.price_round = arguments.price_round; });
  add(!arguments.price_floor.empty(), "--price-floor " + arguments.price_floor,
      [&](GenerateArguments& a) { a.price_floor = arguments.price_floor; });
  for (const std::string& pair : arguments.title_replace) {
    add(true, "--title-replace " + pair,
        [&](GenerateArguments& a) { a.title_replace = arguments.title_replace; });
  }
  add(arguments.title_prefix.has_value(), "--title-prefix " + arguments.title_prefix.value_or(""),
      [&](GenerateArguments& a) { a.title_prefix = arguments.title_prefix; });
  add(arguments.title_suffix.has_value(), "--title-suffix " + arguments.title_suffix.value_or(""),
      [&](GenerateArguments& a) { a.title_suffix = arguments.title_suffix; });
  add(arguments.full_size_images, "--full-size-images",
      [](GenerateArguments& a) { a.full_size_images = true; });
  add(arguments.no_rules, "--no-rules", [](GenerateArguments& a) { a.no_rules = true; });
  return given;
}

// A run goes on with the options it began with: a flag that would change them
// is refused rather than mixing two kinds of rows in one package. True when
// every flag agrees with the journal; else false, with the reason out.
bool FlagsAgreeWithJournal(const GenerateArguments& arguments, const run::JournalHeader& header,
                           const std::filesystem::path& journal_file) {
  const std::string layout(app::PackageFormatText(header.package_format));
  if (!arguments.format.empty() && arguments.format != layout) {
    Fail("--format " + arguments.format + " is not the layout of the run to resume (" + layout +
         ", in " + journal_file.string() + ")");
    return false;
  }
  if (!header.options) return true;  // an older journal kept only its layout
  run::RunOptions journal = *header.options;
  journal.settings.listing_rules = GenerateRules(journal.settings.listing_rules);
  for (const auto& [flag, alone] : SettingFlagsGiven(arguments)) {
    if (WithFlags(alone, journal) != journal) {
      Fail(flag + " is not what the run to resume began with (in " + journal_file.string() +
           "); it goes on with its own options: resume without " + flag.substr(0, flag.find(' ')));
      return false;
    }
  }
  return true;
}

// The rows of the list file, as a run takes them.
std::vector<app::ItemListRow> ListRows(const GenerateInputs& inputs) {
  std::vector<app::ItemListRow> rows;
  rows.reserve(inputs.row_lines.size());
  for (const std::size_t line : inputs.row_lines) rows.push_back(*inputs.lines[line].row);
  return rows;
}

// Without --out: of the runs this program left unfinished, the newest whose
// rows the list holds. False, with the reason out, when there is none.
bool FindJournalOfList(const GenerateArguments& arguments, const app::DataFiles& files,
                       GenerateInputs& inputs) {
  const std::vector<std::filesystem::path> noted = run::NotedJournals(JournalNote(files));
  if (noted.empty()) {
    Fail("no unfinished run to resume: no --out given, and no run of " + files.directory.string() +
         " left a journal");
    return false;
  }
  const std::vector<app::ItemListRow> rows = ListRows(inputs);
  std::optional<run::JournalReading> in_use;
  for (const std::filesystem::path& journal_file : noted) {
    run::JournalReading reading = run::ReadJournal(journal_file);
    if (reading.problem == run::JournalProblem::kInUse && !in_use) in_use = std::move(reading);
    if (!reading.contents) continue;
    if (!run::PlanResume(reading.contents->header, run::KeptItems(reading.contents->items), rows)) {
      continue;
    }
    inputs.journal_file = journal_file;
    inputs.package_path = reading.contents->header.package_path;
    return FlagsAgreeWithJournal(arguments, reading.contents->header, journal_file);
  }
  if (in_use) {
    ResumeRefused({.refusal = run::ResumeRefusal::kJournalInUse, .reason = in_use->reason});
  } else {
    Fail("no unfinished run of " + arguments.list_file.string() + " to resume: the " +
         std::to_string(noted.size()) + " left by " + files.directory.string() +
         " are of other lists (give --out to name one)");
  }
  return false;
}

// --resume: the journal beside --out, else the one of the list this program
// left; its package when no --out was given. Refused, with the reason out,
// when there is none to go on with or a flag would change its options.
bool FindJournal(const GenerateArguments& arguments, const app::DataFiles& files,
                 GenerateInputs& inputs) {
  if (inputs.package_path.empty()) return FindJournalOfList(arguments, files, inputs);
  inputs.journal_file = common::PathFromText(run::JournalPathOf(inputs.package_path));
  const run::JournalReading reading = run::ReadJournal(inputs.journal_file);
  if (!reading.contents) {
    ResumeRefused({.refusal = run::ResumeRefusalOf(reading.problem), .reason = reading.reason});
    return false;
  }
  return FlagsAgreeWithJournal(arguments, reading.contents->header, inputs.journal_file);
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

// The run itself over the list's rows. Nothing when it did not start (the
// reason is out) or ended without a package; `started` says which.
std::optional<run::Completion> Run(const GenerateArguments& arguments, const app::DataFiles& files,
                                   const GenerateInputs& inputs, bool& started,
                                   app::ListingRules& applied) {
  started = false;
  const app::IniFile options_ini(files.settings_file);
  const auto endpoints = app::ReadEndpoints(options_ini);
  auto credentials = app::LoadCredentials(endpoints.credentials_url, files.credentials_file);
  for (const auto& problem : credentials.problems) {
    std::fprintf(stderr, "itempack-cli: %s\n", common::GbkToUtf8(problem).c_str());
  }
  if (credentials.credentials.empty()) {
    Fail(common::GbkToUtf8(app::CredentialsFailedMessage()));
    return std::nullopt;
  }

  const bool draw_progress = !arguments.verbose && isatty(STDERR_FILENO) != 0;
  // Before any thread starts, so that only the watcher below receives Ctrl-C.
  BlockInterrupts();

  common::HeadlessUiThread ui_thread;
  app::HeadlessWindow window;
  EchoingLog echoing_log(window.operation_log, !draw_progress);
  app::HeadlessSettingsControls settings_controls;
  TerminalPrompts prompts;
  run::HeadlessRunControls run_controls;
  run::HeadlessCompletionWindow completion_window;

  app::SettingsFile settings_file(ui_thread, settings_controls.options,
                                  settings_controls.replacement_link_box, prompts,
                                  files.settings_file);
  settings_file.LoadSettings();
  ui_thread.Invoke([&] {
    ApplyOptionFlags(arguments, settings_controls.Controls());
    // The run takes its package path from the box, as it does in the window.
    if (!inputs.package_path.empty()) {
      settings_controls.save_path_box.SetText(inputs.package_path);
    }
  });

  app::ItemList item_list(ui_thread, window.item_list, window.count_label);
  for (const std::size_t line : inputs.row_lines) item_list.AppendRow(*inputs.lines[line].row);

  // The log port the run writes to echoes its lines; the rest is the window's.
  const app::MainWindowControls echoing_window{.item_list = window.item_list,
                                               .count_label = window.count_label,
                                               .operation_log = echoing_log,
                                               .address_box = window.address_box};

  run::RunController controller({
      .ui_thread = ui_thread,
      .window = echoing_window,
      .settings_controls = settings_controls.Controls(),
      .controls = run_controls,
      .prompts = prompts,
      .completion_window = completion_window,
      .settings = [&] { return WithSettingFlags(arguments, settings_file.Current()); },
      .credentials = credentials.credentials,
      .endpoints = endpoints,
      .journal_note = JournalNote(files),
  });

  StopOnInterrupt interrupt([&](bool with_package) {
    controller.Stop(with_package ? run::StopAnswer::kWithPackage
                                 : run::StopAnswer::kWithoutPackage);
  });
  if (arguments.resume) {
    const run::ResumeOutcome outcome = controller.ResumeRun(inputs.journal_file);
    if (outcome.refusal != run::ResumeRefusal::kNone) {
      if (!outcome.reason.empty()) ResumeRefused(outcome);
      return std::nullopt;
    }
  } else if (!controller.StartRun()) {
    return std::nullopt;
  }
  started = true;
  auto completion = AwaitRun(controller, draw_progress);
  // The rules the run applied: a run that went on applied its journal's.
  if (const std::optional<run::RunOptions> options = controller.LastRunOptions()) {
    applied = GenerateRules(options->settings.listing_rules);
  }
  return completion;
}

// Under a heading, one line for each rule the run applied; nothing when none was on.
void PrintRules(const app::ListingRules& rules) {
  const std::vector<std::string> lines = app::DescribeListingRules(rules);
  if (lines.empty()) return;
  std::fprintf(stderr, "rules applied:\n");
  for (const std::string& line : lines) {
    std::fprintf(stderr, "  %s\n", common::GbkToUtf8(line).c_str());
  }
}

// One line per reason with the number of items that failed for it.
void PrintReasons(const std::vector<run::FailedItem>& failed_items) {
  for (const run::ReasonCount& reason : run::CountByReason(failed_items)) {
    std::fprintf(
        stderr, "  %s\n",
        common::GbkToUtf8(run::messages::ReasonCountLabel(reason.kind, reason.count)).c_str());
  }
}

// Written also when nothing failed, header only: a file left by an earlier
// run must not pass for this one's. False, with the reason out, when it
// could not be written.
bool WriteFailures(const std::filesystem::path& file, const run::Completion& completion) {
  if (file.empty()) return true;
  if (const auto failure = common::SaveFile(file, run::FailureListCsv(completion.failed_items))) {
    Fail("cannot write the failures file " + file.string() + " (" + *failure + ")");
    return false;
  }
  return true;
}

// Takes the converted rows out of the list file, keeping every other byte,
// and tells how the run went.
int Report(const GenerateArguments& arguments, GenerateInputs& inputs,
           const std::optional<run::Completion>& completion, const app::ListingRules& applied) {
  const std::string list = arguments.list_file.string();
  if (!completion) {
    std::fprintf(stderr, "itempack-cli: generate: stopped without a package; %zu items left\n",
                 inputs.row_lines.size());
    return static_cast<int>(ExitCode::kItemsFailed);
  }
  // Before the counts: the counts, rules and reasons stay the summary's end.
  for (const std::string& host : completion->unoffered_hosts) {
    std::fprintf(stderr,
                 "the item service at %s does not offer taobao.item.get to this key; set a proxy "
                 "in [ENDPOINTS]\n",
                 common::GbkToUtf8(host).c_str());
  }
  if (completion->package_written && !completion->import_folder.empty()) {
    const app::OutputTarget target = app::OutputTargetOf(completion->package_path);
    const std::string package_file =
        common::TextFromPath(common::PathFromText(completion->package_path).filename());
    std::fprintf(stderr, "copy %s and its folder %s into %s on the import machine\n",
                 common::GbkToUtf8(package_file).c_str(),
                 common::GbkToUtf8(target.package_name).c_str(),
                 common::GbkToUtf8(completion->import_folder).c_str());
  }
  const auto labels = run::LabelsOf(*completion);
  std::string summary =
      common::GbkToUtf8(labels.total + "  " + labels.succeeded + "  " + labels.failed);
  if (!labels.not_tried.empty()) summary += "  " + common::GbkToUtf8(labels.not_tried);
  std::fprintf(stderr, "%s  %s\n", summary.c_str(),
               common::GbkToUtf8(completion->package_path).c_str());
  PrintRules(applied);
  PrintReasons(completion->failed_items);
  const bool failures_written = WriteFailures(inputs.failures_file, *completion);
  if (!completion->package_written) {
    Fail("the package was not written (" + common::GbkToUtf8(completion->write_failure) +
         "); every item stays in " + list);
    return static_cast<int>(ExitCode::kFailure);
  }

  std::vector<std::size_t> converted_lines;
  for (const int row : completion->converted_rows) {
    converted_lines.push_back(inputs.row_lines[static_cast<std::size_t>(row)]);
  }
  if (!converted_lines.empty()) {
    const std::string left =
        app::WithoutListFileLines(inputs.list_bytes, inputs.lines, converted_lines);
    if (auto failure = inputs.lock.Save(left)) {
      return Fail("cannot rewrite the list file " + list + " (" + *failure +
                  "); its converted items would be converted again");
    }
  }
  if (!failures_written) return static_cast<int>(ExitCode::kFailure);
  const bool all_done = completion->failed == 0 && completion->not_tried == 0;
  return static_cast<int>(all_done ? ExitCode::kDone : ExitCode::kItemsFailed);
}

int RunGenerate(const GenerateArguments& arguments, const GlobalOptions& global) {
  const auto files = OpenHome(global);
  if (!files) return static_cast<int>(ExitCode::kFailure);
  if (!RulesRead(arguments, *files) || !ImportFolderReads(arguments, *files)) {
    return static_cast<int>(ExitCode::kFailure);
  }
  auto inputs = ReadInputs(arguments);
  if (!inputs) return static_cast<int>(ExitCode::kFailure);
  if (arguments.resume) {
    const bool package_known = !inputs->package_path.empty();
    if (!FindJournal(arguments, *files, *inputs)) return static_cast<int>(ExitCode::kFailure);
    // The journal named the package only now: --failures must keep off its files too.
    if (!package_known && !arguments.failures.empty() &&
        !FailuresFileOf(arguments.failures, arguments.list_file, inputs->package_path)) {
      return static_cast<int>(ExitCode::kFailure);
    }
  }
  bool started = false;
  app::ListingRules applied;
  const auto completion = Run(arguments, *files, *inputs, started, applied);
  if (!started) return static_cast<int>(ExitCode::kFailure);
  return Report(arguments, *inputs, completion, applied);
}

// Text the command line gives in UTF-8 that must go into the package as GBK.
bool FitsGbk(const std::string& utf8) { return common::GbkToUtf8(common::Utf8ToGbk(utf8)) == utf8; }

std::string CheckAmount(const std::string& value, bool may_be_negative) {
  const auto amount = app::ParseAmount(value);
  if (!amount) return "expected a number like 1.35, with at most six decimals";
  if (!may_be_negative && *amount < 0) return "expected a number not below 0";
  return {};
}

std::string CheckText(const std::string& value) {
  return FitsGbk(value) ? std::string() : "holds a character GBK cannot write";
}

std::string CheckReplacement(const std::string& value) {
  if (!app::ParseReplacement(value)) return "expected FIND=REPLACE, FIND not empty";
  return CheckText(value);
}

// The listing rules' options; each applies to this run only.
void AddRuleOptions(CLI::App& generate, GenerateArguments& arguments) {
  const auto not_negative = [](const std::string& value) { return CheckAmount(value, false); };
  std::vector<CLI::Option*> rule_options = {
      generate
          .add_option("--price-factor", arguments.price_factor,
                      "price rule: multiply each price, SKU prices too, by F (default 1)")
          ->type_name("F")
          ->check(not_negative),
      generate
          .add_option("--price-add", arguments.price_add,
                      "price rule: then add A, which may be negative (default 0)")
          ->type_name("A")
          ->check([](const std::string& value) { return CheckAmount(value, true); }),
      generate
          .add_option("--price-round", arguments.price_round,
                      "price rule: then round: 0.01 to the cent, 1 to the yuan, or up to a "
                      "price ending in 0.9, 0.99 or whole 9 yuan (default 0.01)")
          ->type_name("STEP")
          ->check(CLI::IsMember({"0.01", "1", "0.9", "0.99", "9"})),
      generate
          .add_option("--price-floor", arguments.price_floor,
                      "price rule: then never below P (default 0: none)")
          ->type_name("P")
          ->check(not_negative),
      generate
          .add_option("--title-replace", arguments.title_replace,
                      "title rule: replace FIND with REPLACE in each title; repeatable, applied "
                      "in order, in place of options.ini's pairs")
          ->type_name("FIND=REPLACE")
          ->expected(1)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
          ->check(CheckReplacement),
      generate.add_option("--title-prefix", arguments.title_prefix, "title rule: put TEXT first")
          ->type_name("TEXT")
          ->check(CheckText),
      generate.add_option("--title-suffix", arguments.title_suffix, "title rule: put TEXT last")
          ->type_name("TEXT")
          ->check(CheckText),
      generate.add_flag("--full-size-images", arguments.full_size_images,
                        "download pictures at full size, without their size suffix"),
  };
  const CLI::Option* no_rules =
      generate.add_flag("--no-rules", arguments.no_rules,
                        "apply no listing rule in this run, whatever options.ini's [RULES] says");
  // A price flag switches the price rule on, a title flag the title rule;
  // either keeps options.ini's values for what it does not give. Next to
  // --no-rules, one would be ignored: refused instead.
  generate.parse_complete_callback([rule_options, no_rules] {
    if (no_rules->count() == 0) return;
    for (const CLI::Option* option : rule_options) {
      if (option->count() > 0) {
        throw CLI::ValidationError(option->get_name() + " cannot go with --no-rules");
      }
    }
  });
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
  generate->add_option("--failures", arguments->failures,
                       "write the items that failed, and why, to this CSV file (GBK; header "
                       "only when none failed; not written when stopped without a package)");
  generate
      ->add_option("--format", arguments->format,
                   "淘宝助理 4 or 5, or 5u: the 5.X rows as 淘宝助理 exports them, UTF-16LE and "
                   "tab-separated, to try when it refuses the 5 file (default: options.ini)")
      ->check(CLI::IsMember({"4", "5", "5u"}));
  generate
      ->add_option("--import-folder", arguments->import_folder,
                   "the Windows folder the package is copied into on the machine that imports "
                   "it, such as 'D:\\淘宝数据包': description images are named there; empty: "
                   "as on this machine (default: options.ini)")
      ->type_name("FOLDER")
      ->check(CheckImportFolder);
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
  AddRuleOptions(*generate, *arguments);
  generate->add_flag("-v,--verbose", arguments->verbose, "log lines instead of a progress bar");
  generate->add_flag(
      "--resume", arguments->resume,
      "go on with the run cut off before it wrote its package (killed, or the machine off): "
      "the items in its journal (PACKAGE.csv.journal beside the package) keep their rows and "
      "images, the rest are converted. The journal is the one beside --out, else the one of "
      "the last run itempack-cli started with this data directory (its package then is the "
      "journal's). --list must hold the run's items, all as before or only those left; the "
      "layout is the run's");
  return {generate, [arguments, &global] { return RunGenerate(*arguments, global); }};
}

}  // namespace cli
