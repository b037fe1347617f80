// `itempack-cli collect --mode page`: item links read from saved pages, JSON
// answers and texts into the list file; and the saved page of a shop whose
// list a script builds, collected, generated and checked.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gmock/gmock.h>

#include "app/list/item_list_row.h"
#include "app/list/list_file.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "list_file_rows.h"
#include "market/image_routes.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/script_shop_items.h"
#include "market/script_shop_page.h"
#include "market/server.h"

using namespace common::literals;

namespace e2e {
namespace {

using testing::ElementsAreArray;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

// A row as page mode writes it; the title given in UTF-8.
app::ItemListRow Row(const std::string& id, const std::string& title, const std::string& price,
                     const std::string& origin = "https://item.taobao.com") {
  return {common::Utf8ToGbk(title), price, origin + "/item.htm?id=" + id, id};
}

// A title as the page shows it: each run of line breaks and spaces one space.
std::string AsShown(const std::string& title) {
  // Each run of spaces, tabs, CRs and LFs becomes one space, and runs at either end are dropped.
  // For example, "  a\r\n b  " becomes "a b".
  std::string shown;
  bool blank = false;
  for (const char c : title) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      blank = true;
      continue;
    }
    // A run only adds its space just before the next kept character, and never while nothing is
    // kept yet. This drops leading runs, and trailing runs never add anything.
    if (blank && !shown.empty()) shown += ' ';
    blank = false;
    shown += c;
  }
  return shown;
}

// A shop's list page saved by the browser, in GBK as the page declares.
const std::string kSavedPage = common::Utf8ToGbk(
    "<html><head><meta charset=\"gbk\"><title>店铺</title></head><body>"
    "<div class=\"item\"><a href=\"https://item.taobao.com/item.htm?spm=a1&amp;id=101\">"
    "羊毛 <b>大衣</b> &amp; 围巾</a></div>"
    "<div class=\"item\"><a href=\"//detail.tmall.com/item.htm?id=102\">天猫 连衣裙</a></div>"
    "<a href=\"https://example.com/item.htm?id=5\">别家</a></body></html>");

// A search answer saved from the browser's network panel, in UTF-8.
const std::string kSearchAnswer =
    R"({"auctions":[{"nid":"201","raw_title":"\u68c9\u8863 冬","view_price":"59.00"},)"
    R"({"nid":"202","raw_title":"帽子","view_price":"15.50",)"
    R"("detail_url":"https:\/\/detail.tmall.com\/item.htm?id=202"}]})";

// Every test of this fixture collects into home_/list.txt.
class CliPageTest : public CliTest {
 protected:
  // `list_` must be set before any test calls Arguments, which names it after --list.
  void SetUp() override { list_ = home_ / "list.txt"; }

  // The bytes are written in binary mode, so GBK text and CR LF reach the CLI unchanged. The path
  // comes back as text, ready to pass as an argument.
  std::string Write(const std::string& name, const std::string& bytes) {
    const auto file = home_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }

  std::vector<std::string> Arguments(const std::vector<std::string>& files,
                                     const std::vector<std::string>& flags = {}) {
    // Flags go between the list path and the files, so every call reads "collect --mode page
    // --list <list> <flags...> <files...>".
    std::vector<std::string> arguments = {"collect", "--mode", "page", "--list", list_.string()};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    arguments.insert(arguments.end(), files.begin(), files.end());
    return arguments;
  }

  // Set in SetUp, never created here: the CLI writes it, and some tests remove it between runs.
  std::filesystem::path list_;
};

TEST_F(CliPageTest, RowsOfASavedPageGoToTheListInGbk) {
  const auto result = RunCli(Arguments({Write("shop.html", kSavedPage)}), home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // Nothing goes to standard output; the progress lines checked below are on stderr.
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(ReadListFileRows(list_),
              ElementsAreArray({Row("101", "羊毛 大衣 & 围巾", ""),
                                Row("102", "天猫 连衣裙", "", "https://detail.tmall.com")}));
  EXPECT_THAT(result.err, HasSubstr("  共搜索到：2 个商品\n"));
  EXPECT_THAT(result.err, HasSubstr("  宝贝下载完成 【共提取了：  2  个宝贝】\n"));
}

TEST_F(CliPageTest, StandardInputIsReadForADash) {
  const auto result = RunCliWithInput(Arguments({"-"}), home_, kSearchAnswer);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(ReadListFileRows(list_),
              ElementsAreArray({Row("201", "棉衣 冬", "59.00"),
                                Row("202", "帽子", "15.50", "https://detail.tmall.com")}));
}

TEST_F(CliPageTest, TheItemHostsOfOptionsIniNameItemsAndTheirRows) {
  std::filesystem::create_directories(home_ / "options");
  // item_host is given without a scheme and mall_host with http, so the expected origins show how
  // each is completed.
  std::ofstream(home_ / "options" / "options.ini")
      << "[ENDPOINTS]\r\nitem_host=127.0.0.1:8080\r\nmall_host=http://127.0.0.1:8081\r\n";
  const std::string text =
      "http://127.0.0.1:8080/item.htm?id=301 //127.0.0.1:8081/item.htm?id=302 "
      "https://item.taobao.com/item.htm?id=303";
  // The three links are separated only by spaces in one plain text file.
  const auto result = RunCli(Arguments({Write("links.txt", text)}), home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // 301 on item_host gets https. 302, protocol-relative on mall_host, gets that host's http. 303,
  // a taobao item link, is rewritten to the item_host origin.
  EXPECT_THAT(ReadListFileRows(list_),
              ElementsAreArray({Row("301", "", "", "https://127.0.0.1:8080"),
                                Row("302", "", "", "http://127.0.0.1:8081"),
                                Row("303", "", "", "https://127.0.0.1:8080")}));
}

TEST_F(CliPageTest, TheRulesApply) {
  // An existing row for 201, so --dedupe has an ID to match from the JSON answer.
  const app::ItemListRow listed = {"旧宝贝"_gbk, "1.00", "http://x/item.htm?id=201", "201"};
  std::ofstream(list_, std::ios::binary) << app::FormatListFile({listed});
  const auto result =
      RunCli(Arguments({Write("answer.json", kSearchAnswer), Write("shop.html", kSavedPage)},
                       {"--no-rules", "--dedupe", "--min-price", "10", "--max-price", "20"}),
             home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // 101 and 102 show no price, which the bounds cannot weigh.
  EXPECT_THAT(ReadListFileRows(list_),
              ElementsAreArray({listed, Row("202", "帽子", "15.50", "https://detail.tmall.com"),
                                Row("101", "羊毛 大衣 & 围巾", ""),
                                Row("102", "天猫 连衣裙", "", "https://detail.tmall.com")}));
  // Only 201 counts as a duplicate; 202 is new.
  EXPECT_THAT(result.err, HasSubstr("  跳过重复宝贝 1 个\n"));
}

TEST_F(CliPageTest, FilesWithoutItemsAndFilesThatCannotBeReadEndWithOne) {
  const std::string page = Write("shop.html", kSavedPage);
  // A JD link is not an item link, so this text gives no item.
  const std::string empty = Write("empty.txt", "没有宝贝 https://item.jd.com/123.html");
  const std::string fifo = (home_ / "fifo").string();
  // Needs a POSIX system; a FIFO is neither a regular file nor a directory.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string err_end;
    bool rows_written;
  };
  const Case cases[] = {
      {"a file without items", {page, empty}, "no items from " + empty + "\n", true},
      {"a missing file",
       {page, (home_ / "missing.html").string()},
       "missing.html: No such file or directory\n",
       false},
      {"a directory", {page, home_.string()}, ": a directory\n", false},
      {"a FIFO", {fifo}, "(give - to read a pipe from standard input)\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a list file, so row counts come from that run alone.
    std::filesystem::remove(list_);
    // A FIFO opened to be read would wait for a writer for ever.
    const auto result = RunCliMeasured(
        Arguments(c.files), home_,
        {.file_size_bytes = std::nullopt, .environment = {}, .watchdog = std::chrono::seconds(20)});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_THAT(result.err, EndsWith(c.err_end));
    // A file that cannot be read is found before anything is collected.
    if (!c.rows_written) {
      // A file that cannot be read is reported in exactly one stderr line, with no progress before
      // it.
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    }
    // A file without items still lets the page before it write its two rows, though the run ends
    // with 1.
    EXPECT_EQ(ReadListFileRows(list_).size(), c.rows_written ? 2u : 0u);
  }
}

// The shop whose list a script builds, saved from the browser page by page,
// its items collected, generated from the item service and checked.
TEST_F(CliPageTest, SavedPagesOfAScriptShopGiveAPackageThatPassesItsCheck) {
  market::Server market;
  market::AddItemServiceRoutes(market);
  market::AddImageRoutes(market);
  ASSERT_TRUE(market.Start());
  const std::string host = "127.0.0.1:" + std::to_string(market.Port());
  WriteMarketEndpoints(home_, market.Port());
  // Appended after WriteMarketEndpoints, so links rendered with this host count as item links.
  std::ofstream(home_ / "options" / "options.ini", std::ios::app) << "item_host=" << host << "\r\n";
  std::ofstream(home_ / "options" / "credentials.txt")
      << market::kGatewayKey << " " << market::kGatewaySecret << "\n";
  std::vector<std::string> pages;
  // Pages are numbered from 1, one saved file per page, and all are given to one collect run.
  for (int page = 1; page <= market::kScriptShopPageCount; ++page) {
    pages.push_back(
        Write("page" + std::to_string(page) + ".html", market::RenderedScriptShopPage(host, page)));
  }

  const auto collected = RunCli(Arguments(pages), home_);
  ASSERT_EQ(collected.exit_code, 0) << collected.err;
  std::vector<app::ItemListRow> expected;
  for (const auto& entry : market::ScriptShopEntries()) {
    // Rows carry the title as the page shows it, no price, and the local market as an https
    // origin.
    expected.push_back(Row(entry.id, AsShown(entry.title), "", "https://" + host));
  }
  EXPECT_THAT(ReadListFileRows(list_), ElementsAreArray(expected));

  const auto package = home_ / "out" / "items.csv";
  const auto generated =
      RunCli({"generate", "--list", list_.string(), "--out", package.string()}, home_);
  ASSERT_EQ(generated.exit_code, 0) << generated.err;
  // A successful generate empties the list it consumed.
  EXPECT_THAT(ReadListFileRows(list_), IsEmpty());
  const auto checked = RunCli({"check", package.string()}, home_);
  EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
  // The check reports as many rows as were collected.
  EXPECT_THAT(checked.out, HasSubstr(std::to_string(expected.size()) + " rows: no problems"));
}

}  // namespace
}  // namespace e2e
