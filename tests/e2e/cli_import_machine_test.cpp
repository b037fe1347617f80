// Packages for the Windows machine 淘宝助理 imports on: generate --import-folder
// names the description images where the package folder is copied there, and
// check maps those names back into the package folder here.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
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
#include "market/item_answer.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/server.h"
#include "package_row_set.h"

using namespace common::literals;

namespace e2e {
namespace {

constexpr const char* kDress = "522380265102";
// The dress, titled with "誠" (D5 5C in GBK, its second byte "\"), and with
// an image in each kind of reference.
constexpr const char* kSlashTitledItem = "900000000005";

market::CatalogItem SlashTitledItem() {
  market::CatalogItem item = *market::FindCatalogItem(kDress);
  item.num_iid = kSlashTitledItem;
  item.title = "誠品 连衣裙";
  const std::string market(market::kMarketMark);
  item.desc += "<p><img src=\"" + market + market::kJpegImagePath +
               "\" /></p><table background=\"" + market + market::kGifImagePath + "\"></table>";
  item.wireless_desc += "<img>" + market + market::kPngImagePath + "</img>";
  return item;
}

app::PackageFormat Layout(std::string_view format) {
  if (format == "4") return app::PackageFormat::k4X;
  if (format == "5u") return app::PackageFormat::k5XUnicode;
  return app::PackageFormat::k5X;
}

// What Python's csv module finds different between a 5.X package and the 5.X
// (Unicode) one of the same items, one line a field, then "rows N".
std::string CompareWithPython(const std::filesystem::path& five,
                              const std::filesystem::path& unicode) {
  const std::string command = std::string("'") + ITEMPACK_PYTHON3 + "' '" +
                              ITEMPACK_COMPARE_UNICODE_PACKAGE + "' '" + five.string() + "' '" +
                              unicode.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) {
    ADD_FAILURE() << command;
    return {};
  }
  std::string output;
  char buffer[4096];
  while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe.get())) {
    output.append(buffer, got);
  }
  EXPECT_EQ(pclose(pipe.release()), 0) << "Python could not read the packages";
  return output;
}

const std::string& ImportFolder() {
  static const std::string folder = "D:\\淘宝数据包";
  return folder;
}

// The references of the package text (GBK) that start with `start`, each up
// to the first of `ends` after it, without the start.
std::vector<std::string> ReferencesAfter(const std::string& text, const std::string& start,
                                         std::string_view end) {
  std::vector<std::string> references;
  for (std::size_t at = common::FindText(text, start); at != common::kNotFound;) {
    const std::size_t from = at + start.size();
    const std::size_t to = common::FindText(text, end, from);
    if (to == common::kNotFound) break;
    references.push_back(text.substr(from, to - from));
    at = common::FindText(text, start, to);
  }
  return references;
}

// The package text with the import machine's folder made `parent` (GBK), the
// folder here that holds the package: the references as a run without
// --import-folder writes them.
std::string OnThisMachine(const std::string& text, const std::string& parent) {
  std::string here =
      common::ReplaceAll(text, "file:///D:/淘宝数据包/"_gbk, "file://" + parent + "/");
  const std::string start = "<img>D:\\淘宝数据包\\"_gbk;
  std::string result;
  std::size_t copied = 0;
  for (std::size_t at = common::FindText(here, start); at != common::kNotFound;
       at = common::FindText(here, start, copied)) {
    const std::size_t from = at + start.size();
    const std::size_t to = common::FindText(here, "</img>", from);
    result += here.substr(copied, at - copied) + "<img>" + parent + "/" +
              common::ReplaceAll(here.substr(from, to - from), "\\", "/");
    copied = to;
  }
  return result + here.substr(copied);
}

class CliImportMachineTest : public CliTest {
 protected:
  void SetUp() override {
    extra_items_.emplace(kSlashTitledItem, SlashTitledItem());
    market::AddImageRoutes(market_);
    market_.Route(market::kGatewayPath, [this](const market::Request& request) {
      const std::string id = request.QueryValue("num_iid").value_or("");
      const auto extra = extra_items_.find(id);
      const market::CatalogItem* item =
          extra != extra_items_.end() ? &extra->second : market::FindCatalogItem(id);
      if (item == nullptr) return market::Response::NotFound();
      return market::Response::Ok(market::ItemAnswer(*item, market_.BaseUrl()),
                                  market::ItemAnswerContentType(item->encoding));
    });
    ASSERT_TRUE(market_.Start());
    WriteMarketEndpoints(home_, market_.Port());
    std::ofstream(home_ / "options" / "credentials.txt")
        << market::kGatewayKey << " " << market::kGatewaySecret << "\n";
  }

  // generate over the whole catalog and the slash-titled item into a fresh
  // out/items.csv, with description images.
  CliResult Generate(const std::string& format, const std::vector<std::string>& flags = {}) {
    std::filesystem::remove_all(Out());
    std::vector<app::ItemListRow> rows;
    for (const market::CatalogItem& item : market::ItemCatalog())
      rows.push_back(RowOf(item.num_iid));
    rows.push_back(RowOf(kSlashTitledItem));
    const auto list = home_ / "list.txt";
    std::ofstream(list, std::ios::binary) << app::FormatListFile(rows);
    std::vector<std::string> arguments = {
        "generate", "--list", list.string(),   "--out", Package().string(),
        "--format", format,   "--desc-images", "all",   "-v"};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    return RunCli(arguments, home_);
  }

  static app::ItemListRow RowOf(const std::string& id) {
    return {"宝贝"_gbk + id, "", "http://item.taobao.com/item.htm?id=" + id, id};
  }

  std::filesystem::path Out() const { return home_ / "out"; }
  std::filesystem::path Package() const { return Out() / "items.csv"; }

  market::Server market_;
  std::map<std::string, market::CatalogItem> extra_items_;
};

TEST_F(CliImportMachineTest, ReferencesNameThePicturesInTheImportFolder) {
  const std::string parent = common::TextFromPath(Out());
  for (const char* format : {"4", "5"}) {
    SCOPED_TRACE(format);
    const CliResult plain = Generate(format);
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    const std::string here = app::ReadFileBytes(Package());

    const CliResult result = Generate(format, {"--import-folder", ImportFolder()});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("copy items.csv and its folder items into D:\\淘宝数据包 on the "
                              "import machine\n"),
              std::string::npos)
        << result.err;
    const std::string package = app::ReadFileBytes(Package());

    // Every reference lies in the package folder there and names a file here.
    const std::vector<std::string> urls =
        ReferencesAfter(package, "file:///D:/淘宝数据包/items/"_gbk, "\"");
    std::vector<std::string> paths =
        ReferencesAfter(package, "<img>D:\\淘宝数据包\\items\\"_gbk, "</img>");
    EXPECT_FALSE(urls.empty());
    EXPECT_EQ(paths.empty(), std::string(format) == "4");  // no mobile description in 4.X
    // Turned by characters: a title's character may end in "\\".
    for (std::string& path : paths) path = common::ReplaceAll(path, "\\", "/");
    std::vector<std::string> references = urls;
    references.insert(references.end(), paths.begin(), paths.end());
    for (const std::string& reference : references) {
      EXPECT_TRUE(
          std::filesystem::is_regular_file(Out() / "items" / common::PathFromText(reference)))
          << common::GbkToUtf8(reference);
    }
    EXPECT_TRUE(common::ContainsText(package, "file:///D:/淘宝数据包/items/誠品连衣裙/"_gbk));
    EXPECT_EQ(common::FindText(package, "file://" + parent), common::kNotFound);

    const CliResult checked =
        RunCli({"check", "--import-folder", ImportFolder(), Package().string()}, home_);
    EXPECT_EQ(checked.exit_code, 0) << checked.out;
    EXPECT_TRUE(checked.out.ends_with("rows: no problems\n")) << checked.out;

    // Without the folder, the check can only say where they are.
    const CliResult unmapped = RunCli({"check", Package().string()}, home_);
    EXPECT_EQ(unmapped.exit_code, 0) << unmapped.out;
    EXPECT_NE(unmapped.out.find("is on the import machine (a Windows path); it cannot be "
                                "checked here\n"),
              std::string::npos)
        << unmapped.out;
    EXPECT_TRUE(std::regex_search(unmapped.out, std::regex("no problems, [0-9]+ warnings\n$")))
        << unmapped.out;

    // With this machine's folder in place of the import machine's, the
    // package is the one a run without the folder writes, and its check
    // finds every image where the references say.
    const std::string round_trip = OnThisMachine(package, parent);
    const std::string& header = convert::PackageHeader(Layout(format));
    EXPECT_EQ(app::PackageRowSet(round_trip, header), app::PackageRowSet(here, header));
    app::WriteFileBytes(Package(), round_trip);
    const CliResult here_checked = RunCli({"check", Package().string()}, home_);
    EXPECT_EQ(here_checked.exit_code, 0) << here_checked.out;
    EXPECT_TRUE(here_checked.out.ends_with("rows: no problems\n")) << here_checked.out;
  }
}

// The form 淘宝助理 exports itself: the same rows' fields, read by Python as
// UTF-16 with tabs, and by check line by line; with the import folder too.
TEST_F(CliImportMachineTest, UnicodeFormHoldsTheFiveXFields) {
  const std::string rows = std::to_string(market::ItemCatalog().size() + 1);
  for (const bool import_folder : {false, true}) {
    SCOPED_TRACE(import_folder);
    std::vector<std::string> flags;
    if (import_folder) flags = {"--import-folder", ImportFolder()};
    const CliResult five = Generate("5", flags);
    ASSERT_EQ(five.exit_code, 0) << five.err;
    const std::filesystem::path five_package = home_ / "five.csv";
    std::filesystem::copy_file(Package(), five_package,
                               std::filesystem::copy_options::overwrite_existing);

    const CliResult unicode = Generate("5u", flags);
    ASSERT_EQ(unicode.exit_code, 0) << unicode.err;
    EXPECT_TRUE(app::ReadFileBytes(Package()).starts_with("\xFF\xFEv\0"));
    EXPECT_EQ(CompareWithPython(five_package, Package()), "rows " + rows + "\n");

    std::vector<std::string> check = {"check", Package().string()};
    if (import_folder) check.insert(check.begin() + 1, flags.begin(), flags.end());
    const CliResult checked = RunCli(check, home_);
    EXPECT_EQ(checked.exit_code, 0) << checked.out;
    EXPECT_EQ(checked.out, "5.X (Unicode) package, " + rows + " rows: no problems\n");
  }
}

TEST_F(CliImportMachineTest, AFolderThatIsNotOneIsRefusedInOneLine) {
  const CliResult flag = Generate("5", {"--import-folder", "淘宝数据包"});
  EXPECT_EQ(flag.exit_code, 1);
  EXPECT_NE(flag.err.find("--import-folder: expected a Windows folder such as D:\\淘宝数据包 or "
                          "\\\\server\\share"),
            std::string::npos)
      << flag.err;

  std::ofstream(home_ / "options" / "options.ini", std::ios::app)
      << common::Utf8ToGbk("[SAVE]\r\nimport_folder=D:淘宝数据包\r\n");
  const CliResult saved = Generate("5");
  EXPECT_EQ(saved.exit_code, 1);
  EXPECT_EQ(saved.err,
            "itempack-cli: generate: options.ini's [SAVE] import_folder=D:淘宝数据包 is not a "
            "Windows folder such as D:\\淘宝数据包; correct it, or give --import-folder\n");
  EXPECT_FALSE(std::filesystem::exists(Package()));

  // The flag takes the place of the saved folder; empty, it names the images here.
  const CliResult here = Generate("5", {"--import-folder", ""});
  EXPECT_EQ(here.exit_code, 0) << here.err;
  EXPECT_TRUE(
      common::ContainsText(app::ReadFileBytes(Package()), "file://" + common::TextFromPath(Out())));
}

}  // namespace
}  // namespace e2e
