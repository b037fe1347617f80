#include "cli/collect_command.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <signal.h>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/address_box.h"
#include "app/list/item_list.h"
#include "app/list/item_list_snapshot.h"
#include "app/list/list_file.h"
#include "app/list/list_file_lock.h"
#include "app/operation_log.h"
#include "app/ports/headless_controls.h"
#include "app/ports/log_control.h"
#include "app/settings/endpoints.h"
#include "app/settings/ini_file.h"
#include "app/settings/listing_rules.h"
#include "app/whole_file.h"
#include "cli/collect_report.h"
#include "cli/echoing_log.h"
#include "cli/exit_code.h"
#include "cli/global_options.h"
#include "cli/home.h"
#include "cli/line_breaks.h"
#include "cli/page_files.h"
#include "cli/stop_on_interrupt.h"
#include "collect/collect.h"
#include "collect/collect_context.h"
#include "collect/collect_rules.h"
#include "collect/found_items.h"
#include "collect/scan_job.h"
#include "collect/scanner.h"
#include "common/encoding.h"
#include "common/headless_ui_thread.h"

namespace cli {
namespace {

struct CollectArguments {
  std::string mode;
  std::filesystem::path list_file;
  std::vector<std::string> addresses;  // or, in page mode, files
  double verification_wait_seconds = 2;
  int max_pages = collect::kDefaultMaxPages;
  bool no_rules = false;
  bool dedupe = false;
  std::string min_price;  // empty: as options.ini says
  std::string max_price;
};

// The first wait before a verification page is asked for again, then twice
// as long before each further retry.
collect::Scanner::Waits RetryWaits(double first_seconds) {
  collect::Scanner::Waits waits;
  std::chrono::duration<double> wait(first_seconds);
  for (std::size_t retry = 0; retry < collect::Scanner::DefaultRetryWaits().size(); ++retry) {
    waits.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(wait));
    wait *= 2;
  }
  return waits;
}

constexpr std::chrono::seconds kListWait{3};

// The mode whose arguments are files to read item links from, not addresses.
constexpr const char* kPageMode = "page";

// A price bound: an amount of at most six decimals, not below zero.
CLI::Validator PriceBound() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        const auto micros = app::ParseAmount(text);
        if (micros && *micros >= 0) return {};
        return "not a price: " + text;
      },
      "PRICE");
}

// options.ini's [RULES] for collection, with this run's flags over them.
collect::CollectRules RulesOf(const CollectArguments& arguments, const app::IniFile& settings) {
  collect::CollectRules rules;
  if (!arguments.no_rules) rules = collect::CollectRulesOf(app::ReadListingRules(settings));
  if (arguments.dedupe) rules.dedupe = true;
  // The values passed PriceBound, so they read.
  if (!arguments.min_price.empty()) rules.min_price_micros = app::ParseAmount(arguments.min_price);
  if (!arguments.max_price.empty()) rules.max_price_micros = app::ParseAmount(arguments.max_price);
  return rules;
}

// The IDs of the list file's rows, which this run appends to.
std::vector<std::string> ListedIds(std::string_view list_text) {
  std::vector<std::string> ids;
  app::ListFileParser parser(
      [&ids](app::ItemListRow&& row) { ids.push_back(std::move(row[app::kIdColumn])); });
  parser.Feed(list_text);
  parser.Finish();
  return ids;
}

int Fail(const std::string& utf8_reason) {
  std::fprintf(stderr, "itempack-cli: collect: %s\n", utf8_reason.c_str());
  return static_cast<int>(ExitCode::kFailure);
}

// Each page's items go in as one collection's would, the rules' lines after them.
void AddPages(const std::vector<PageFile>& pages, const collect::CollectContext& context,
              const std::atomic<bool>& interrupted, EndReport& report) {
  for (const PageFile& page : pages) {
    if (interrupted) break;
    const auto items = collect::FindItems(page.bytes, context.hosts);
    collect::AddFoundItems(context, items);
    report.Add(page.name, {}, items.empty());
  }
}

// One address at a time: a new shop or list replaces the scan job, and each
// address must answer for its own rows.
void CollectAddresses(const CollectArguments& arguments, const collect::CollectContext& context,
                      const std::stop_source& stop, const std::atomic<bool>& interrupted,
                      EndReport& report) {
  static const std::map<std::string, app::CollectionMode, std::less<>> kModes = {
      {"single", app::CollectionMode::kSingle},
      {"shop", app::CollectionMode::kShop},
      {"list", app::CollectionMode::kList}};
  context.address_box.ChangeMode(kModes.at(arguments.mode));
  for (const auto& address : arguments.addresses) {
    if (interrupted) break;
    const int rows_before = context.item_list.RowCount();
    const int skipped_before = context.job.SkippedRows();
    const collect::UnreadPages unread_before = context.job.Unread();
    context.address_box.SetText(common::Utf8ToGbk(address));
    collect::Collect(context, stop.get_token(), arguments.max_pages);
    context.scanner.WaitUntilIdle();
    if (interrupted) break;
    // Items the rules left out were found all the same.
    const bool fruitless =
        context.item_list.RowCount() == rows_before && context.job.SkippedRows() == skipped_before;
    report.Add(address, context.job.Unread() - unread_before, fruitless);
  }
}

int RunCollect(const CollectArguments& arguments, const GlobalOptions& global) {
  const auto files = OpenHome(global);
  if (!files) return static_cast<int>(ExitCode::kFailure);
  const app::IniFile settings(files->settings_file);
  // A rule whose value does not read would pass for one left off.
  if (const auto problem = arguments.no_rules ? std::nullopt : app::FindRulesProblem(settings)) {
    return Fail(common::GbkToUtf8(app::RulesProblemLine(*problem)) +
                "; correct it, or give --no-rules");
  }
  const auto endpoints = app::ReadEndpoints(settings);
  collect::CollectRules rules = RulesOf(arguments, settings);
  if (rules.min_price_micros && rules.max_price_micros &&
      *rules.min_price_micros > *rules.max_price_micros) {
    return Fail("the lowest price " + app::FormatAmount(*rules.min_price_micros) +
                " is above the highest " + app::FormatAmount(*rules.max_price_micros));
  }
  // Every page is read before the list is touched: one that cannot be read
  // ends the run without a row written.
  std::vector<PageFile> pages;
  if (arguments.mode == kPageMode) {
    auto read = ReadPageFiles(arguments.addresses);
    if (auto* reason = std::get_if<std::string>(&read)) return Fail(*reason);
    pages = std::move(std::get<std::vector<PageFile>>(read));
  }

  // Another run rewriting the list meanwhile would drop these rows or lose its
  // own, so the list stays locked from before the scan until the rows are in;
  // a run that only just started on it is given a moment to finish.
  auto lock =
      app::ListFileLock::LockWithin(arguments.list_file, kListWait, app::MissingListFile::kCreate);
  if (!lock.Held()) return Fail(lock.Reason());
  // The list file is locked until the rows are in, so what it lists now stays.
  if (collect::RowFilter::NeedsListedIds(rules)) {
    const auto text = app::ReadWholeFile(arguments.list_file);
    if (!text) return Fail("cannot read the list file " + arguments.list_file.string());
    rules.listed_elsewhere = ListedIds(*text);
  }

  // Before any thread starts, so that only the watcher below receives them.
  BlockSignals({SIGINT, SIGTERM});
  common::HeadlessUiThread ui_thread;
  app::HeadlessWindow window;
  EchoingLog echoing_log(window.operation_log);
  app::ItemList item_list(ui_thread, window.item_list, window.count_label);
  app::OperationLog log(ui_thread, echoing_log);
  app::AddressBox address_box(ui_thread, window.address_box);
  collect::ScanJob job;
  collect::Scanner scanner(RetryWaits(arguments.verification_wait_seconds));
  const collect::CollectContext context{
      .ui_thread = ui_thread,
      .address_box = address_box,
      .item_list = item_list,
      .log = log,
      .hosts = {endpoints.item_host, endpoints.mall_host, endpoints.login_host},
      .job = job,
      .scanner = scanner,
      .rules = std::move(rules)};

  // Ctrl-C or SIGTERM ends the scan but not the run: the rows in so far still
  // go to the list. Later signals are taken too, so that none ends the
  // process before the rows are written.
  std::atomic<bool> interrupted = false;
  std::stop_source stop;
  SignalWatcher watcher({SIGINT, SIGTERM}, [&](SignalWatcher& signals) {
    interrupted = true;
    stop.request_stop();
    scanner.Stop();
    while (signals.AwaitSignal(-1)) {
    }
  });

  EndReport report;
  if (arguments.mode == kPageMode) {
    AddPages(pages, context, interrupted, report);
  } else {
    CollectAddresses(arguments, context, stop, interrupted, report);
  }

  const auto rows = app::SnapshotRows(ui_thread, item_list);
  if (!rows.empty()) {
    const auto text = app::ReadWholeFile(arguments.list_file);
    if (!text) return Fail("cannot read the list file " + arguments.list_file.string());
    if (auto reason = lock.Save(app::ListFileTextWithRows(*text, rows))) {
      return Fail("cannot write the list file " + arguments.list_file.string() + ": " + *reason);
    }
  }
  lock.Release();
  if (interrupted) {
    std::fprintf(stderr, "itempack-cli: collect: interrupted; %zu rows kept in %s\n", rows.size(),
                 arguments.list_file.c_str());
    return static_cast<int>(ExitCode::kInterrupted);
  }
  if (report.Empty()) return static_cast<int>(ExitCode::kDone);
  return Fail(report.Line());
}

}  // namespace

Command AddCollectCommand(CLI::App& app, const GlobalOptions& global) {
  auto arguments = std::make_shared<CollectArguments>();
  auto* collect = app.add_subcommand(
      "collect",
      "collect items from item, shop or list addresses, or from saved pages, into a list file");
  collect
      ->add_option("--mode", arguments->mode,
                   "what the arguments are: single, shop or list addresses; or page: saved web "
                   "pages (complete or HTML only), JSON answers or texts to take item links from")
      ->required()
      ->check(CLI::IsMember({"single", "shop", "list", kPageMode}));
  collect->add_option("--list", arguments->list_file, "list file to append the rows to")
      ->required();
  // Each address is also the Referer of its request.
  collect
      ->add_option("ADDRESS", arguments->addresses,
                   "item, shop or list addresses; in page mode files, - for standard input")
      ->required()
      ->check(NoLineBreak());
  collect
      ->add_option("--verification-wait", arguments->verification_wait_seconds,
                   "seconds to wait before asking again for a result page that came back as a "
                   "verification page, doubled for each further retry")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 600.0));
  collect
      ->add_option("--max-pages", arguments->max_pages,
                   "result pages scanned at most per shop or list; a page total above it is "
                   "logged and cut")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  collect->add_flag("--no-rules", arguments->no_rules,
                    "ignore the [RULES] of options.ini for this run; the flags below still apply");
  collect->add_flag("--dedupe", arguments->dedupe,
                    "leave out items whose ID is already in the list file or earlier in this run");
  collect
      ->add_option("--min-price", arguments->min_price,
                   "leave out items priced below this (a price that is not a number is kept)")
      ->check(PriceBound());
  collect
      ->add_option("--max-price", arguments->max_price,
                   "leave out items priced above this (a price that is not a number is kept)")
      ->check(PriceBound());
  collect->footer(
      "Exit codes: 0 done, 1 usage, input or network error, 130 interrupted by Ctrl-C or "
      "SIGTERM (the rows collected so far are appended to the list).");
  return {collect, [arguments, &global] { return RunCollect(*arguments, global); }};
}

}  // namespace cli
