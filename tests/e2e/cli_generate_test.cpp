/*
 * End-to-end checks of the "generate" command. It reads a list file of item rows, asks the
 * market's item service for each one, writes a package CSV and an image folder next to it, and
 * rewrites the list to keep only the rows it did not convert. Each test calls StartMarket first,
 * which adds the item-service and image routes, starts the server and writes endpoints and
 * credentials under home_. Tests then run the CLI through RunCli, or through CliProcess when they
 * must act mid-run on a stderr marker. They assert exit code 0 when all rows succeed, 3 when some
 * fail or the run is interrupted, and 1 when the run is refused or the package cannot be written.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/list/item_list_row.h"
#include "app/list/list_file.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "convert/package_columns.h"
#include "market/image_routes.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/server.h"

using namespace common::literals;

namespace e2e {
namespace {

// Binary mode keeps CR LF bytes as written; a file that does not exist reads as an empty string.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

app::ItemListRow RowOf(const std::string& id) {
  // Name is the GBK text "宝贝" followed by the id, with an empty price, the item address and the
  // id.
  return {"宝贝"_gbk + id, "", "http://item.taobao.com/item.htm?id=" + id, id};
}

class CliGenerateTest : public CliTest {
 protected:
  // A nonzero image_latency slows every image answer, giving tests time to kill, interrupt or lock
  // while a run is under way.
  void StartMarket(std::chrono::milliseconds image_latency = {}) {
    market::AddItemServiceRoutes(market_);
    market::AddImageRoutes(market_, image_latency);
    ASSERT_TRUE(market_.Start());
    WriteMarketEndpoints(home_, market_.Port());
    // Two credential lines, one for the gateway and one for proxy A, each a key and secret
    // separated by a space.
    std::ofstream(home_ / "options" / "credentials.txt")
        << market::kGatewayKey << " " << market::kGatewaySecret << "\n"
        << market::kProxyAKey << " " << market::kProxyASecret << "\n";
  }

  // A list file of catalog items, and then `extra` rows.
  std::string WriteList(int catalog_items, const std::vector<std::string>& extra = {}) {
    std::vector<app::ItemListRow> rows;
    for (int i = 0; i < catalog_items; ++i) {
      // Catalog rows come first, then the extra ids; WriteList(2, {"1"}) gives three rows, and the
      // tests expect id "1" to fail.
      rows.push_back(RowOf(market::ItemCatalog()[static_cast<std::size_t>(i)].num_iid));
    }
    for (const auto& id : extra) rows.push_back(RowOf(id));
    const auto list = home_ / "list.txt";
    std::ofstream(list, std::ios::binary) << app::FormatListFile(rows);
    return list.string();
  }

  // The image folder sits beside it as home_/out/items.
  std::string Package() const { return (home_ / "out" / "items.csv").string(); }

  market::Server market_;
};

TEST_F(CliGenerateTest, WritesThePackageAndEmptiesTheListWhenAllSucceed) {
  StartMarket();
  const auto list = WriteList(4);
  // -v makes the run print its summary line and progress markers on stderr.
  const auto result = RunCli({"generate", "--list", list, "--out", Package(), "-v"}, home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.err.find("下载总数： 4  成功下载： 4  下载失败： 0  " + Package()),
            std::string::npos)
      << result.err;
  // Without --format the package starts with the 5X header.
  EXPECT_EQ(ReadBytes(Package()).rfind(convert::PackageHeader(app::PackageFormat::k5X), 0), 0u);
  EXPECT_TRUE(std::filesystem::is_directory(home_ / "out" / "items"));
  // With every row converted, the list file is left empty.
  EXPECT_EQ(ReadBytes(list), "");
}

TEST_F(CliGenerateTest, KeepsTheFailedRowsAndEndsWithThree) {
  StartMarket();
  const auto list = WriteList(2, {"1"});
  const auto result =
      RunCli({"generate", "--list", list, "--out", Package(), "--format", "4"}, home_);
  // Exit 3 with one failure; the list is rewritten to hold just the failed row "1".
  EXPECT_EQ(result.exit_code, 3) << result.err;
  EXPECT_NE(result.err.find("下载失败： 1"), std::string::npos) << result.err;
  EXPECT_EQ(ReadBytes(Package()).rfind(convert::PackageHeader(app::PackageFormat::k4X), 0), 0u);
  EXPECT_EQ(ReadBytes(list), app::FormatListFile({RowOf("1")}));
}

TEST_F(CliGenerateTest, RefusesWhatCannotRun) {
  StartMarket();
  const auto too_many = [&] {
    // 1001 rows, one past the 1000-row limit.
    std::vector<std::string> ids(1001, "123");
    return WriteList(0, ids);
  }();
  // Refused as soon as its rows are counted past the limit, before it is loaded.
  const auto far_too_many = (home_ / "long.txt").string();
  {
    std::string block;
    for (int k = 0; k < 1000; ++k) block += app::FormatListFile({RowOf("123")});
    std::ofstream stream(far_too_many, std::ios::binary);
    // 1000 rows per block, 200 blocks, so 200,000 rows; this case checks the full Chinese limit
    // message.
    for (int k = 0; k < 200; ++k) stream << block;
  }
  const auto short_list = (home_ / "short.txt").string();
  std::ofstream(short_list, std::ios::binary) << app::FormatListFile({RowOf("123")});
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* reason;
  };
  const Case cases[] = {
      {"missing list", {"generate", "--list", (home_ / "none.txt").string()}, "cannot read"},
      {"more than 1000 rows", {"generate", "--list", too_many, "--out", Package()}, "1000"},
      {"200,000 rows",
       {"generate", "--list", far_too_many, "--out", Package()},
       "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！"},
      {"unknown format", {"generate", "--list", too_many, "--format", "6"}, "format"},
      {"bad links", {"generate", "--list", too_many, "--links", "replace="}, "links"},
      {"--out names a folder",
       {"generate", "--list", short_list, "--out", home_.string()},
       "names a folder"},
      {"--out names the list file",
       {"generate", "--list", short_list, "--out", short_list},
       "names the list file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = RunCli(c.arguments, home_);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
  }
  // Every refusal happens before any output or request, and the over-long list is left exactly as
  // written.
  EXPECT_FALSE(std::filesystem::exists(Package()));
  EXPECT_TRUE(market_.Recorded().empty());
  EXPECT_EQ(ReadBytes(too_many), app::FormatListFile([] {
              std::vector<app::ItemListRow> rows(1001, RowOf("123"));
              return rows;
            }()));
}

// --failures may not name a file the run writes or reads, by whatever name
// leads to it: a link to the package (written or not yet), a hard link to the
// list, the journal, a path into the image folder. Each is one line, before
// anything is asked or written.
TEST_F(CliGenerateTest, FailuresNamingAFileOfTheRunIsRefused) {
  StartMarket();
  const auto list = WriteList(1);
  const auto out = home_ / "out";
  // This package exists from before; the run's own package at Package() does not exist yet.
  const auto kept = out / "kept.csv";  // a package an earlier run wrote
  std::filesystem::create_directories(out);
  std::filesystem::create_directories(home_ / "sub");
  std::ofstream(kept, std::ios::binary) << "kept";
  // A link to a package that is not written yet still counts as naming it.
  std::filesystem::create_symlink(Package(), home_ / "to_package");
  std::filesystem::create_symlink(kept, home_ / "to_kept");
  // A link to a link is followed through to the package.
  std::filesystem::create_symlink(home_ / "to_package", home_ / "to_link");
  std::filesystem::create_hard_link(list, home_ / "hard.txt");
  // The link points into an image folder that does not exist yet.
  std::filesystem::create_symlink(out / "items", home_ / "to_images");
  struct Case {
    std::string failures;
    std::string out;
    std::string line;
  };
  const std::string package_line = "--failures names the package " + Package();
  const std::string images_line =
      "--failures names a file in the package's image folder " + (out / "items").string();
  const Case cases[] = {
      {(home_ / "to_package").string(), Package(), package_line},
      {(home_ / "to_link").string(), Package(), package_line},
      {(home_ / "to_kept").string(), kept.string(),
       "--failures names the package " + kept.string()},
      {(home_ / "hard.txt").string(), Package(), "--failures names the list file " + list},
      {Package() + ".journal", Package(),
       "--failures names the package's journal " + Package() + ".journal"},
      {(home_ / "sub" / ".." / "out" / "items" / "failed.csv").string(), Package(), images_line},
      {(home_ / "to_images" / "failed.csv").string(), Package(), images_line},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failures);
    const auto result =
        RunCli({"generate", "--list", list, "--out", c.out, "--failures", c.failures}, home_);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "itempack-cli: generate: " + c.line + "\n");
  }
  EXPECT_EQ(ReadBytes(list), app::FormatListFile({RowOf(market::ItemCatalog()[0].num_iid)}));
  EXPECT_EQ(ReadBytes(kept), "kept");
  // Only the earlier package: no image folder, no journal, no failures file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 1);
  EXPECT_TRUE(market_.Recorded().empty());
}

// Said once on stderr, and the command goes on as without it.
TEST_F(CliGenerateTest, ADeadlineThatDoesNotReadIsSaidOnce) {
  // A word, zero, a negative number and a fraction are each not a positive whole number.
  for (const char* value : {"abc", "0", "-3", "1.5"}) {
    SCOPED_TRACE(value);
    const auto result =
        RunCliMeasured({"check", (home_ / "none.csv").string()}, home_,
                       {.file_size_bytes = std::nullopt,
                        .environment = {"ITEMPACK_NET_DEADLINE_SECONDS=" + std::string(value)}});
    const std::string warning =
        "itempack-cli: warning: ITEMPACK_NET_DEADLINE_SECONDS=" + std::string(value) +
        " is not a positive whole number; ignored\n";
    EXPECT_TRUE(result.err.starts_with(warning)) << result.err;
    // Searching again from index 1 finds nothing, so the warning appears once, at the start of
    // stderr.
    EXPECT_EQ(result.err.find(warning, 1), std::string::npos) << result.err;
  }
  const auto silent = RunCliMeasured(
      {"check", (home_ / "none.csv").string()}, home_,
      {.file_size_bytes = std::nullopt, .environment = {"ITEMPACK_NET_DEADLINE_SECONDS="}});
  // An empty value is ignored silently, with no warning.
  EXPECT_EQ(silent.err.find("warning"), std::string::npos) << silent.err;
}

// The list file after a run is the list file before it without exactly the
// lines of the converted items: lines import skips, rows with the same or an
// empty name, rows without an ID and a last line without its line break stay
// byte for byte.
TEST_F(CliGenerateTest, KeepsEveryLineItDidNotConvert) {
  StartMarket();
  const auto id = [](std::size_t i) { return market::ItemCatalog()[i].num_iid; };
  const auto line = [](const std::string& name, const std::string& item_id) {
    // Each line has the form name||id||9.90||address followed by CR LF.
    return name + "||" + item_id + "||" + "9.90" +
           "||http://item.taobao.com/item.htm?id=" + item_id + "\r\n";
  };
  struct Line {
    std::string bytes;
    bool converted;
  };
  // Three rows convert (catalog ids 0, 1 and 2); three fail on id "1"; the other lines are ones
  // the import skips.
  const std::vector<Line> lines = {
      {"# my shop\r\n", false},
      {line("同名"_gbk, id(0)), true},
      {"\r\n", false},
      {line("同名"_gbk, "1"), false},
      {"a||b||c\r\n", false},
      {"half\rline||x\r\n", false},
      {line("", id(1)), true},
      {line("", "1"), false},
      {std::string("nul\0", 4), false},
      {"空ID||||||http://item.taobao.com/\r\n"_gbk, false},
      {line("特价*清仓|纯棉袜子"_gbk, id(2)), true},
      {line("last", "1").substr(0, line("last", "1").size() - 2), false},
  };
  std::string before;
  std::string after;
  for (const Line& l : lines) {
    before += l.bytes;
    // The expected list is the input with the converted lines taken out, in the same order.
    if (!l.converted) after += l.bytes;
  }
  const auto list = home_ / "list.txt";
  std::ofstream(list, std::ios::binary) << before;

  const auto result = RunCli({"generate", "--list", list.string(), "--out", Package()}, home_);

  EXPECT_EQ(result.exit_code, 3) << result.err;
  // The three id "1" rows, including the unterminated last line, are the three failures.
  EXPECT_NE(result.err.find("成功下载： 3  下载失败： 3"), std::string::npos) << result.err;
  EXPECT_EQ(ReadBytes(list), after);
}

// The package's path is refused only once the run has begun: every row stays.
TEST_F(CliGenerateTest, PackageNotWrittenKeepsEveryRow) {
  StartMarket(std::chrono::seconds(1));
  const auto list = WriteList(3);
  const std::string before = ReadBytes(list);
  CliProcess cli({"generate", "--list", list, "--out", Package(), "-v"}, home_);
  // Once downloading starts, a folder made at the package path keeps the package from being
  // written.
  ASSERT_TRUE(cli.AwaitErr("开始下载"));
  std::filesystem::create_directories(Package());
  const auto result = cli.Wait();
  EXPECT_EQ(result.exit_code, 1) << result.err;
  // All three items succeed, but the run still exits 1 and leaves the list untouched.
  EXPECT_NE(result.err.find("成功下载： 3"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("the package was not written"), std::string::npos) << result.err;
  EXPECT_EQ(ReadBytes(list), before);
}

// A relative --out is where the user stands, for the package and for the
// description images it refers to.
TEST_F(CliGenerateTest, RelativeOutIsTakenFromTheWorkingFolder) {
  StartMarket();
  const auto list = WriteList(1);
  // The third argument is the working folder, so "rel.csv" becomes home_/rel.csv and its image
  // folder home_/rel.
  const auto result = RunCli(
      {"generate", "--list", list, "--out", "rel.csv", "--desc-images", "all"}, home_, home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string package = ReadBytes(home_ / "rel.csv");
  // Description images are referred to by absolute file URLs under home_/rel, never by a path from
  // the root.
  EXPECT_NE(package.find("file://" + (home_ / "rel").string() + "/"), std::string::npos);
  EXPECT_EQ(package.find("file:///rel/"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(home_ / "rel"));
}

TEST_F(CliGenerateTest, ListFileLinkIsWrittenThrough) {
  StartMarket();
  const auto target = WriteList(1, {"1"});
  const auto link = home_ / "link.txt";
  std::filesystem::create_symlink(target, link);
  const auto result = RunCli({"generate", "--list", link.string(), "--out", Package()}, home_);
  EXPECT_EQ(result.exit_code, 3) << result.err;
  // The link stays a link; the rewrite goes to its target, which keeps only the failed row.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), app::FormatListFile({RowOf("1")}));
}

// One list, one run: a second run is refused while the first holds the list.
TEST_F(CliGenerateTest, SecondRunOnTheSameListIsRefused) {
  // Three-second image delays keep the first run holding the list while the second one starts.
  StartMarket(std::chrono::seconds(3));
  const auto list = WriteList(2);
  CliProcess first({"generate", "--list", list, "--out", Package(), "-v"}, home_);
  ASSERT_TRUE(first.AwaitErr("开始下载"));
  const auto second =
      RunCli({"generate", "--list", list, "--out", (home_ / "out" / "second.csv").string()}, home_);
  EXPECT_EQ(second.exit_code, 1) << second.err;
  EXPECT_NE(second.err.find("is in use by another itempack run"), std::string::npos) << second.err;
  EXPECT_FALSE(std::filesystem::exists(home_ / "out" / "second.csv"));
  // The first run is killed so that it does not outlive the test.
  first.Kill();
}

// Killed at any moment, a run leaves the earlier package or a whole new one,
// and the earlier list or the list without the converted rows, never a mix.
TEST_F(CliGenerateTest, KillAtAnyMomentLeavesWholeFiles) {
  StartMarket();
  // Stderr markers in the order the run prints them, from its start to the package location line.
  const char* const moments[] = {"itempack", "开始下载", "下载完成！", "正在写文件",
                                 "数据包存放位置"};
  for (const char* moment : moments) {
    SCOPED_TRACE(moment);
    const auto list = WriteList(6, {"1"});
    const std::string list_before = ReadBytes(list);
    std::filesystem::create_directories(home_ / "out");
    // "OLD" stands for an earlier package, rewritten before each kill.
    std::ofstream(Package(), std::ios::binary) << "OLD";
    CliProcess cli({"generate", "--list", list, "--out", Package(), "-v"}, home_);
    cli.AwaitErr(moment);  // false when the run ended first: the end is a moment too
    cli.Kill();

    const std::string package = ReadBytes(Package());
    const std::string list_after = ReadBytes(list);
    // With the old package still there, the list must be unchanged; a new package needs the 5X
    // header and a final CR LF.
    if (package == "OLD") {
      EXPECT_EQ(list_after, list_before);
    } else {
      EXPECT_EQ(package.rfind(convert::PackageHeader(app::PackageFormat::k5X), 0), 0u);
      EXPECT_TRUE(package.ends_with("\r\n"));
      // After a new package the list is unchanged or holds only the failed row "1", never anything
      // in between.
      EXPECT_TRUE(list_after == list_before || list_after == app::FormatListFile({RowOf("1")}))
          << list_after;
    }
  }
}

// Slow images keep the run going long enough to interrupt it.
TEST_F(CliGenerateTest, CtrlCOnceWritesThePartialPackage) {
  StartMarket(std::chrono::seconds(3));
  const auto list = WriteList(8);
  CliProcess cli({"generate", "--list", list, "--out", Package(), "-v"}, home_);
  ASSERT_TRUE(cli.AwaitErr("开始下载"));
  // One interrupt still ends with a package of what was done, exit 3 and a list that is not empty.
  cli.Interrupt();
  const auto result = cli.Wait();
  EXPECT_EQ(result.exit_code, 3) << result.err;
  EXPECT_NE(result.err.find("下载总数： 8"), std::string::npos) << result.err;
  EXPECT_TRUE(std::filesystem::exists(Package()));
  EXPECT_NE(ReadBytes(list), "");
}

TEST_F(CliGenerateTest, CtrlCTwiceStopsWithoutAPackage) {
  StartMarket(std::chrono::seconds(3));
  const auto list = WriteList(8);
  CliProcess cli({"generate", "--list", list, "--out", Package(), "-v"}, home_);
  ASSERT_TRUE(cli.AwaitErr("开始下载"));
  cli.Interrupt();
  // The second interrupt is sent only after the run says it is stopping; it leaves no package.
  ASSERT_TRUE(cli.AwaitErr("stopping"));
  cli.Interrupt();
  const auto result = cli.Wait();
  EXPECT_EQ(result.exit_code, 3) << result.err;
  EXPECT_NE(result.err.find("stopped without a package"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(Package()));
  EXPECT_NE(ReadBytes(list), "");
}

}  // namespace
}  // namespace e2e
