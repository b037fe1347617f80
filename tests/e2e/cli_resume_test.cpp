// generate --resume: a run killed before it wrote its package goes on from its
// journal and ends as a run never killed would have.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/list/item_list_row.h"
#include "app/list/list_file.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/package_columns.h"
#include "market/image_routes.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/server.h"
#include "package_row_set.h"
#include "run/run_journal.h"

using namespace common::literals;

namespace e2e {
namespace {

using namespace std::chrono_literals;

// More items than the catalog holds, so some IDs repeat.
constexpr std::size_t kItems = 50;
// Every wait for a moment of a run; a run of kItems takes about a second here.
constexpr auto kPatience = 60s;

class CliResumeTest : public CliTest {
 protected:
  // Image routes answer after 20ms, so a run of kItems lasts long enough to be killed at each
  // moment.
  void SetUp() override {
    market::AddItemServiceRoutes(market_);
    // Slow enough images that a kill finds the run at each moment asked for.
    market::AddImageRoutes(market_, 20ms);
    ASSERT_TRUE(market_.Start());
    WriteMarketEndpoints(home_, market_.Port());
    std::ofstream(home_ / "options" / "credentials.txt")
        << market::kGatewayKey << " " << market::kGatewaySecret << "\n";
    // The catalog holds fewer items: some come twice, as a list may hold them.
    const auto& catalog = market::ItemCatalog();
    for (std::size_t i = 0; i < kItems; ++i) {
      // The index wraps around the catalog: with a catalog of n items, item i and item i + n share
      // an ID.
      const std::string& id = catalog[i % catalog.size()].num_iid;
      ids_.push_back(id);
      rows_.push_back({"宝贝"_gbk + id, "9.90", "http://item.taobao.com/item.htm?id=" + id, id});
    }
    std::filesystem::create_directories(home_ / "out");
  }

  // A list file of `rows`, named after the run it is for.
  std::filesystem::path WriteList(const std::string& name,
                                  const std::vector<app::ItemListRow>& rows) {
    const std::filesystem::path list = home_ / (name + ".txt");
    app::WriteFileBytes(list, app::FormatListFile(rows));
    return list;
  }
  std::filesystem::path Package(const std::string& name) const {
    return home_ / "out" / (name + ".csv");
  }
  // The journal's path comes from the package path through run::JournalPathOf, by way of text.
  static std::filesystem::path JournalOf(const std::filesystem::path& package) {
    return common::PathFromText(run::JournalPathOf(common::TextFromPath(package)));
  }
  // The package's rows, its description images' folder named alike for every package.
  std::multiset<std::string> Rows(const std::filesystem::path& package) const {
    // Each package's own image folder path is replaced by "IMAGES", so packages of different names
    // can be compared. As a multiset, the comparison ignores row order but counts repeated rows.
    const std::string images = common::TextFromPath(package.parent_path() / package.stem());
    return app::PackageRowSet(common::ReplaceAll(app::ReadFileBytes(package), images, "IMAGES"),
                              convert::PackageHeader(app::PackageFormat::k5X));
  }
  // Only item-service gateway requests count, one per num_iid; a request without num_iid counts as
  // "".
  std::multiset<std::string> RequestedIds() const {
    std::multiset<std::string> ids;
    for (const market::Request& request : market_.Recorded()) {
      if (request.Path() == market::kGatewayPath) {
        ids.insert(request.QueryValue("num_iid").value_or(""));
      }
    }
    return ids;
  }
  // The rows of a run never killed.
  std::multiset<std::string> WholeRun() {
    // Consumes its own list, "whole", and leaves rows_ for the cut runs.
    const std::filesystem::path list = WriteList("whole", rows_);
    const CliResult result =
        RunCli({"generate", "--list", list.string(), "--out", Package("whole").string()}, home_);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // Every one of the kItems must succeed, or there is no reference to compare against.
    EXPECT_NE(result.err.find("成功下载： " + std::to_string(kItems)), std::string::npos)
        << result.err;
    return Rows(Package("whole"));
  }

  market::Server market_;
  std::vector<std::string> ids_;
  std::vector<app::ItemListRow> rows_;
};

TEST_F(CliResumeTest, RunKilledAtAnyMomentGoesOnToTheSamePackage) {
  const std::multiset<std::string> whole = WholeRun();
  const struct {
    const char* name;
    const char* moment;  // in stderr when the run is killed
    bool with_out;       // --resume names the package, else finds the run by its note
    bool all_kept;       // every item was journaled by then
  } cases[] = {
      {"first item begun", "开始下载", true, false},
      {"item 10 done", "第：10/50 个宝贝 下载完成", true, false},
      {"item 35 done", "第：35/50 个宝贝 下载完成", false, false},
      {"every item done", "正在写文件", true, true},
  };
  // Each case has its own list and package name, so the runs leave nothing for each other.
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const auto& test = cases[k];
    SCOPED_TRACE(test.name);
    const std::string name = "cut" + std::to_string(k);
    const std::filesystem::path list = WriteList(name, rows_);
    const std::filesystem::path package = Package(name);
    {
      CliProcess cli({"generate", "--list", list.string(), "--out", package.string(), "-v"}, home_);
      ASSERT_TRUE(cli.AwaitErr(test.moment, kPatience));
      cli.Kill();
    }
    // No journal means the package was already written and the journal removed; only the last
    // moment allows that.
    if (!std::filesystem::exists(JournalOf(package))) {
      // Killed after the package was written: there is nothing to go on with.
      ASSERT_STREQ(test.moment, "正在写文件");
      EXPECT_EQ(Rows(package), whole);
      continue;
    }
    const std::optional<run::JournalContents> journal =
        run::ParseJournal(app::ReadFileBytes(JournalOf(package))).contents;
    ASSERT_TRUE(journal);
    if (test.all_kept) {
      EXPECT_EQ(journal->items.size(), kItems);
    }
    // One copy is erased per journaled item, so an ID listed twice stays once if only one copy was
    // done.
    std::multiset<std::string> left(ids_.begin(), ids_.end());
    for (const run::JournalItem& item : journal->items) left.erase(left.find(item.item_id));
    // Later requests then come only from the resumed run.
    market_.ClearRecorded();

    std::vector<std::string> arguments = {"generate", "--list", list.string(), "--resume"};
    // Without --out, resume has to find the run by its note.
    if (test.with_out) arguments.insert(arguments.end(), {"--out", package.string()});
    const CliResult result = RunCli(arguments, home_);

    EXPECT_EQ(result.exit_code, 0) << result.err;
    // Only the items the journal lacked are asked for again.
    EXPECT_EQ(RequestedIds(), left);
    EXPECT_EQ(Rows(package), whole);
    EXPECT_EQ(app::ReadFileBytes(list), "");
    EXPECT_FALSE(std::filesystem::exists(JournalOf(package)));
  }
}

TEST_F(CliResumeTest, RunThatCannotGoOnIsRefusedInOneLineChangingNothing) {
  // A run killed with items 1 and 2 converted, as far as its journal goes.
  const std::filesystem::path package = Package("cut");
  {
    // A journal written by hand: 5.X layout, prices doubled. Items are appended out of order, at
    // positions 2 then 1.
    run::RunJournal journal;
    run::RunOptions options;
    options.settings.package_format = app::PackageFormat::k5X;
    options.settings.listing_rules.price = app::PriceRule{.factor_micros = 2 * app::kMicros};
    ASSERT_EQ(journal.Create(JournalOf(package), {.package_path = common::TextFromPath(package),
                                                  .package_format = app::PackageFormat::k5X,
                                                  .started = 1,
                                                  .options = options,
                                                  .rows = rows_}),
              std::nullopt);
    for (int position : {2, 1}) {
      const std::string& id = ids_[static_cast<std::size_t>(position - 1)];
      ASSERT_EQ(
          journal.Append({.position = position, .item_id = id, .row = id + "\r\n", .images = {}}),
          std::nullopt);
    }
  }
  // The same journal next to another package, for the "--out" mismatch case.
  std::filesystem::copy_file(JournalOf(package), JournalOf(Package("moved")));
  std::vector<app::ItemListRow> other_rows = rows_;
  // The other list differs only in row 10's price.
  other_rows[10][app::kPriceColumn] = "10.00";
  const std::filesystem::path list = WriteList("list", rows_);
  const std::filesystem::path other_list = WriteList("other", other_rows);
  const std::string journal_before = app::ReadFileBytes(JournalOf(package));
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* says;
  } cases[] = {
      {"no journal beside --out",
       {"--list", list.string(), "--out", Package("none").string()},
       "no unfinished run to resume"},
      {"no --out, and no run left a note",
       {"--list", list.string()},
       "no unfinished run to resume"},
      {"a list of other items",
       {"--list", other_list.string(), "--out", package.string()},
       "--list is not the list of the run to resume"},
      {"another layout",
       {"--list", list.string(), "--out", package.string(), "--format", "4"},
       "--format 4 is not the layout of the run to resume"},
      {"a journal moved beside another package",
       {"--list", list.string(), "--out", Package("moved").string()},
       "--out is not the package of the run to resume"},
      {"another price factor",
       {"--list", list.string(), "--out", package.string(), "--price-factor", "3"},
       "--price-factor 3 is not what the run to resume began with"},
      {"rules set aside",
       {"--list", list.string(), "--out", package.string(), "--no-rules"},
       "--no-rules is not what the run to resume began with"},
      {"a title rule the run had not",
       {"--list", list.string(), "--out", package.string(), "--title-prefix", "AAA"},
       "--title-prefix AAA is not what the run to resume began with"},
      {"another link mode",
       {"--list", list.string(), "--out", package.string(), "--links", "remove"},
       "--links remove is not what the run to resume began with"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Every case starts with "--list" and its path, so index 1 is the list in use.
    const std::string list_before = app::ReadFileBytes(test.arguments[1]);
    std::vector<std::string> arguments = {"generate", "--resume"};
    arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());

    const CliResult result = RunCli(arguments, home_);

    EXPECT_EQ(result.exit_code, 1);
    // One line refuses; the list's repeated IDs may be warned of before it.
    std::vector<std::string> lines = common::SplitText(result.err, "\n");
    ASSERT_EQ(lines.back(), "");
    lines.pop_back();
    std::erase_if(lines, [](const std::string& line) {
      return line.starts_with("itempack-cli: generate: warning: ");
    });
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_NE(lines[0].find(test.says), std::string::npos) << result.err;
    // A refused resume changes neither list nor journal, writes no package and asks the market for
    // nothing.
    EXPECT_EQ(app::ReadFileBytes(test.arguments[1]), list_before);
    EXPECT_EQ(app::ReadFileBytes(JournalOf(package)), journal_before);
    EXPECT_FALSE(std::filesystem::exists(package));
    EXPECT_TRUE(RequestedIds().empty());
  }
}

// Every file below `folder`, by its path relative to it.
std::set<std::string> FilesBelow(const std::filesystem::path& folder) {
  // Paths are stored relative to `folder`, so two folders can be compared by their contents.
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.insert(std::filesystem::relative(entry.path(), folder).string());
    }
  }
  return files;
}

TEST_F(CliResumeTest, KilledRunGoesOnWithItsOwnOptionsWhateverTheSettingsSayNow) {
  // Options that shape a row; the resumed run must apply these from its journal.
  const std::vector<std::string> rule_flags = {"--price-factor", "2",   "--title-prefix", "AAA",
                                               "--links",        "keep"};
  std::vector<std::string> whole_arguments = {
      "generate", "--list", WriteList("whole", rows_).string(), "--out", Package("whole").string()};
  whole_arguments.insert(whole_arguments.end(), rule_flags.begin(), rule_flags.end());
  const CliResult whole_run = RunCli(whole_arguments, home_);
  ASSERT_EQ(whole_run.exit_code, 0) << whole_run.err;
  const std::multiset<std::string> whole = Rows(Package("whole"));
  // Confirms the title prefix really appears in the reference package.
  ASSERT_NE(app::ReadFileBytes(Package("whole")).find("AAA"), std::string::npos);

  const std::filesystem::path list = WriteList("cut", rows_);
  const std::filesystem::path package = Package("cut");
  {
    std::vector<std::string> arguments = {"generate", "--list",         list.string(),
                                          "--out",    package.string(), "-v"};
    arguments.insert(arguments.end(), rule_flags.begin(), rule_flags.end());
    CliProcess cli(arguments, home_);
    ASSERT_TRUE(cli.AwaitErr("第：20/50 个宝贝 下载完成", kPatience));
    cli.Kill();
  }
  ASSERT_TRUE(std::filesystem::exists(JournalOf(package)));
  // A later run of another list, cut too: the note's newest journal is not ours.
  const std::filesystem::path other_list = WriteList("other", {rows_[0], rows_[1]});
  {
    CliProcess cli(
        {"generate", "--list", other_list.string(), "--out", Package("other").string(), "-v"},
        home_);
    ASSERT_TRUE(cli.AwaitErr("开始下载", kPatience));
    cli.Kill();
  }
  ASSERT_TRUE(std::filesystem::exists(JournalOf(Package("other"))));
  // The settings now say otherwise in every way that shapes a row.
  std::ofstream(home_ / "options" / "options.ini", std::ios::app)
      << "[SAVE]\r\ntype=4\r\n[DL_PIC]\r\nqcl=2\r\nxsby=1\r\n[RULES]\r\nprice=1\r\nprice_factor="
         "3\r\ntitle=1\r\n"
         "title_prefix=BBB\r\n";

  // No --out and no rule flags: resume has to pick the "cut" run and use the options in its
  // journal.
  const CliResult resumed = RunCli({"generate", "--list", list.string(), "--resume"}, home_);

  ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
  EXPECT_EQ(Rows(package), whole);
  EXPECT_EQ(app::ReadFileBytes(list), "");
  EXPECT_FALSE(std::filesystem::exists(JournalOf(package)));
  // Resuming one run leaves the other run's journal in place.
  EXPECT_TRUE(std::filesystem::exists(JournalOf(Package("other"))));
  // The summary names the rules the run applied, not those saved since.
  EXPECT_NE(resumed.err.find("AAA"), std::string::npos) << resumed.err;
  EXPECT_EQ(resumed.err.find("BBB"), std::string::npos) << resumed.err;
  // Pictures of the items under way at the kill are gone: the folder holds as
  // many files as the run never cut.
  EXPECT_EQ(FilesBelow(package.parent_path() / package.stem()).size(),
            FilesBelow(Package("whole").parent_path() / "whole").size());
}

TEST_F(CliResumeTest, NewRunNeverWritesThroughWhatIsAtItsJournalPath) {
  const std::filesystem::path list = WriteList("list", {rows_[0]});
  const std::filesystem::path victim = home_ / "victim.txt";
  const struct {
    const char* name;
    bool link;
  } cases[] = {{"a link planted at the journal's path", true},
               {"a journal left by another run", false}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::filesystem::path package = Package(test.link ? "linked" : "left");
    // Rewritten for each case, so the check below sees whether this run changed it.
    app::WriteFileBytes(victim, "the seller's own file");
    if (test.link) {
      // The journal's path is a symbolic link to the victim file.
      std::filesystem::create_symlink(victim, JournalOf(package));
    } else {
      // A file that begins like a journal.
      app::WriteFileBytes(JournalOf(package), "itempack run journal 2\n");
    }
    const std::string list_before = app::ReadFileBytes(list);

    const CliResult result =
        RunCli({"generate", "--list", list.string(), "--out", package.string()}, home_);

    // In both cases generation refuses before doing anything: the victim, the list and the market
    // stay untouched.
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("数据包的断点记录文件已存在，未开始生成"), std::string::npos)
        << result.err;
    EXPECT_EQ(app::ReadFileBytes(victim), "the seller's own file");
    EXPECT_EQ(app::ReadFileBytes(list), list_before);
    EXPECT_FALSE(std::filesystem::exists(package));
    EXPECT_TRUE(RequestedIds().empty());
    // The file left at the journal's path is removed after each case.
    std::filesystem::remove(JournalOf(package));
  }
}

}  // namespace
}  // namespace e2e
