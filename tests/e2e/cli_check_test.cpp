// `itempack-cli check` over the packages `itempack-cli generate` writes.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "app/list/item_list_row.h"
#include "app/list/list_file.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/item_record.h"
#include "convert/package_columns.h"
#include "convert/package_row.h"
#include "market/image_routes.h"
#include "market/item_answer.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/server.h"

using namespace common::literals;

namespace e2e {
namespace {

// A catalog item with one local description image, no mobile one, three pictures.
constexpr const char* kLaptopBag = "522391172233";
constexpr const char* kDress = "522380265102";
constexpr const char* kTroubledItem = "900000000002";

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The dress again, its description and mobile description also leading to
// images that fail (placeholder, empty, error page) and one that is an HTML
// page, a main image that is missing and a sales-attribute image that is empty.
market::CatalogItem TroubledItem() {
  market::CatalogItem item = *market::FindCatalogItem(kDress);
  item.num_iid = kTroubledItem;
  const std::string market(market::kMarketMark);
  item.desc += "<p>";
  for (const char* path : {market::kPlaceholderImagePath, market::kEmptyImagePath,
                           market::kErrorPageImagePath, market::kHtmlImagePath}) {
    item.desc += "<img src=\"" + market + path + "\" />";
  }
  item.desc += "</p><table background=\"" + market + market::kMissingImagePath + "\"></table>";
  item.wireless_desc += "<img>" + market + market::kPlaceholderImagePath + "</img>";
  item.item_imgs.push_back({market::kMissingImagePath, ""});
  item.prop_imgs.push_back({market::kEmptyImagePath, "1627207:28341"});
  return item;
}

// The first `count` items of the catalog.
std::vector<std::string> CatalogIds(std::size_t count) {
  std::vector<std::string> ids;
  for (const market::CatalogItem& item : market::ItemCatalog()) {
    if (ids.size() == count) break;
    ids.push_back(item.num_iid);
  }
  return ids;
}

// What a script reads of `check --format json`, through Python's json module:
// one line "kind item_id" per problem, sorted, then "layout rows problems".
// Python refuses JSON that is not well formed or not UTF-8.
std::string ReadCheckJson(const std::filesystem::path& json_file) {
  const std::string script =
      "import json, sys\n"
      "d = json.load(open(sys.argv[1], encoding=\"utf-8\"))\n"
      "for p in sorted(d[\"problems\"], key=lambda p: (p[\"kind\"], p[\"item_id\"])):\n"
      "    print(p[\"kind\"], p[\"item_id\"])\n"
      "print(d[\"layout\"], d[\"rows\"], d[\"summary\"][\"problems\"])\n";
  const std::string command =
      std::string("'") + ITEMPACK_PYTHON3 + "' -c '" + script + "' '" + json_file.string() + "'";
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
  EXPECT_EQ(pclose(pipe.release()), 0) << "Python could not read the JSON";
  return output;
}

// An item of a package written by hand, with nothing wrong in it.
convert::ItemRecord Dress() {
  convert::ItemRecord item;
  item.num_id = "123";
  item.title = "连衣裙"_gbk;
  item.price = "5.00";
  return item;
}

// A package of the one item's row, as a run writes it.
void WritePackage(const std::filesystem::path& package, app::PackageFormat layout,
                  const convert::ItemRecord& item) {
  std::ofstream(package, std::ios::binary)
      << convert::PackageHeader(layout)
      << common::ReplaceAll(convert::BuildPackageRow(item, layout, "detail.tmall.com"),
                            convert::kQuotePlaceholder, "\"");
}

class CliCheckTest : public CliTest {
 protected:
  // The item service answers the catalog and `extra_items_`, which is read
  // only from here on.
  void StartMarket(std::chrono::milliseconds image_latency = {}) {
    market::AddImageRoutes(market_, image_latency);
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

  std::string WriteList(const std::vector<std::string>& ids) {
    std::vector<app::ItemListRow> rows;
    for (const std::string& id : ids) {
      rows.push_back({"宝贝"_gbk + id, "", "http://item.taobao.com/item.htm?id=" + id, id});
    }
    const auto list = home_ / "list.txt";
    std::ofstream(list, std::ios::binary) << app::FormatListFile(rows);
    return list.string();
  }

  std::vector<std::string> GenerateArguments(const std::vector<std::string>& ids,
                                             const std::filesystem::path& package,
                                             const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {"generate", "--list",         WriteList(ids),
                                          "--out",    package.string(), "-v"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
  }

  CliResult Check(const std::filesystem::path& package) {
    return RunCli({"check", package.string()}, home_);
  }

  // check --format json, as a script reads it.
  std::string CheckJson(const std::filesystem::path& package, int expected_exit_code) {
    const CliResult result = RunCli({"check", "--format", "json", package.string()}, home_);
    EXPECT_EQ(result.exit_code, expected_exit_code) << result.out << result.err;
    const auto json_file = home_ / "check.json";
    std::ofstream(json_file, std::ios::binary) << result.out;
    return ReadCheckJson(json_file);
  }

  market::Server market_;
  std::map<std::string, market::CatalogItem> extra_items_;
};

TEST_F(CliCheckTest, PackagesOfTheWholeCatalogPassTheirCheck) {
  StartMarket();
  std::vector<std::string> ids;
  for (const market::CatalogItem& item : market::ItemCatalog()) ids.push_back(item.num_iid);
  const std::string rows = std::to_string(ids.size());
  for (const char* layout : {"4", "5"}) {
    SCOPED_TRACE(layout);
    const auto package = home_ / "out" / (std::string("catalog") + layout + ".csv");
    const CliResult generated = RunCli(
        GenerateArguments(ids, package, {"--format", layout, "--desc-images", "all"}), home_);
    ASSERT_EQ(generated.exit_code, 0) << generated.err;

    EXPECT_EQ(CheckJson(package, 0), std::string(layout) + ".X " + rows + " 0\n");
    const CliResult checked = Check(package);
    EXPECT_EQ(checked.out, std::string(layout) + ".X package, " + rows + " rows: no problems\n");
  }
}

// Images that fail leave cut or kept addresses, which import, and pictures:
// an empty one, the run's own mark of a failed download, is a warning; one
// that holds the server's error page (the missing main image), like the web
// page kept as a description image, is no image the marketplace takes.
TEST_F(CliCheckTest, PackagesOfRunsWithImageFailuresShowOnlyWhatFailsTheUpload) {
  extra_items_.emplace(kTroubledItem, TroubledItem());
  StartMarket();
  const std::vector<std::string> ids = {kLaptopBag, kTroubledItem, kDress};
  for (const char* layout : {"4", "5"}) {
    for (const char* on_failure : {"keep", "delete", "retry"}) {
      SCOPED_TRACE(std::string(layout) + " " + on_failure);
      const auto package = home_ / "out" / (std::string(on_failure) + layout + ".csv");
      const CliResult generated = RunCli(
          GenerateArguments(
              ids, package,
              {"--format", layout, "--desc-images", "all", "--on-image-failure", on_failure}),
          home_);
      ASSERT_EQ(generated.exit_code, 0) << generated.err;
      EXPECT_EQ(common::ContainsText(ReadBytes(package), market::kPlaceholderImagePath),
                std::string(on_failure) == "keep");
      const auto images = std::filesystem::path(package).replace_extension();
      EXPECT_TRUE(std::any_of(std::filesystem::directory_iterator(images), {},
                              [](const auto& entry) {
                                return entry.path().extension() == ".tbi" && entry.file_size() == 0;
                              }))
          << "the missing main image leaves an empty picture";

      const CliResult checked = Check(package);
      EXPECT_EQ(checked.exit_code, 1) << checked.out << checked.err;
      EXPECT_TRUE(checked.out.ends_with(std::string(layout) +
                                        ".X package, 3 rows: 2 problems in 1 row, 1 warning\n"))
          << checked.out;
      EXPECT_EQ(CheckJson(package, 1), "local_file_not_an_image " + std::string(kTroubledItem) +
                                           "\npicture_empty " + kTroubledItem +
                                           "\npicture_not_an_image " + kTroubledItem + "\n" +
                                           layout + ".X 3 2\n");
    }
  }
}

// The empty picture a failed main image leaves is a warning of its own row:
// the package still imports.
TEST_F(CliCheckTest, EmptyPictureIsAWarning) {
  convert::ItemRecord item = Dress();
  item.picture = "d1:1:0:|;";
  const auto package = home_ / "pictures.csv";
  WritePackage(package, app::PackageFormat::k5X, item);
  std::filesystem::create_directory(home_ / "pictures");
  std::ofstream(home_ / "pictures" / "d1.tbi", std::ios::binary) << "";
  const CliResult result = Check(package);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            "row 4 (连衣裙): warning: picture d1.tbi is empty: its download failed\n"
            "5.X package, 1 row: no problems, 1 warning\n");
}

// A run stopped with Ctrl-C writes the items done; the items it abandoned in
// the middle of their images must not be in it.
TEST_F(CliCheckTest, PackagesOfStoppedRunsPassTheirCheck) {
  StartMarket(std::chrono::milliseconds(200));
  const std::vector<std::string> ids = CatalogIds(10);
  for (const char* layout : {"4", "5"}) {
    for (const char* moment : {"开始下载", "个宝贝 下载完成！"}) {
      SCOPED_TRACE(std::string(layout) + " " + moment);
      const auto package = home_ / "out" / (std::string("stopped") + layout + ".csv");
      std::filesystem::remove(package);
      CliProcess cli(GenerateArguments(ids, package, {"--format", layout, "--desc-images", "all"}),
                     home_);
      ASSERT_TRUE(cli.AwaitErr(moment));
      cli.Interrupt();
      const CliResult generated = cli.Wait();
      ASSERT_EQ(generated.exit_code, 3) << generated.err;

      const CliResult checked = Check(package);
      EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
      EXPECT_TRUE(checked.out.ends_with(" no problems\n")) << checked.out;
      if (std::string_view(moment) != "开始下载") {
        EXPECT_EQ(checked.out.find(", 0 rows"), std::string::npos) << checked.out;
      }
    }
  }
}

TEST_F(CliCheckTest, FindsAFileGoneFromARealPackage) {
  StartMarket();
  const auto package = home_ / "out" / "bag.csv";
  const CliResult generated = RunCli(
      GenerateArguments({kLaptopBag}, package, {"--format", "5", "--desc-images", "all"}), home_);
  ASSERT_EQ(generated.exit_code, 0) << generated.err;
  ASSERT_EQ(Check(package).out, "5.X package, 1 row: no problems\n");

  const std::string text = ReadBytes(package);
  const std::string first_picture = text.substr(text.find(":1:0:|;") - 32, 32) + ".tbi";
  const std::size_t url = text.find("file://") + std::string_view("file://").size();
  const std::string description_image = text.substr(url, text.find('"', url) - url);
  const std::string row = "row 4 (" + market::FindCatalogItem(kLaptopBag)->title + "): ";
  struct Case {
    std::filesystem::path removed;
    std::string line;
  };
  const Case cases[] = {
      {home_ / "out" / "bag" / first_picture, row + "picture " + first_picture + " missing"},
      {common::PathFromText(description_image),
       row + "宝贝描述: image " + common::GbkToUtf8(description_image) + " missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    const std::string bytes = ReadBytes(c.removed);
    ASSERT_TRUE(std::filesystem::remove(c.removed));
    const CliResult checked = Check(package);
    EXPECT_EQ(checked.exit_code, 1);
    EXPECT_EQ(checked.out, c.line + "\n5.X package, 1 row: 1 problem in 1 row\n");
    std::ofstream(c.removed, std::ios::binary) << bytes;
  }
}

// Titles travel into JSON as UTF-8 with their quotes, backslashes and control
// characters escaped, whatever they hold.
TEST_F(CliCheckTest, JsonHoldsPackageTextsEscaped) {
  convert::ItemRecord item;
  item.num_id = "123";
  item.title = "say \"hi\" \\ to\t中文"_gbk;
  const auto package = home_ / "odd.csv";
  WritePackage(package, app::PackageFormat::k4X, item);
  const CliResult result = RunCli({"check", "--format", "json", package.string()}, home_);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.out.find(R"("title": "say \"hi\" \\ to\t中文")"), std::string::npos)
      << result.out;
  const auto json_file = home_ / "check.json";
  std::ofstream(json_file, std::ios::binary) << result.out;
  EXPECT_EQ(ReadCheckJson(json_file), "bad_price 123\n4.X 1 1\n");
}

// An SKU's price of nothing passes the listing tool but not the marketplace:
// a warning, which leaves the exit code at 0.
TEST_F(CliCheckTest, SkuPriceThatIsNotPositiveIsAWarning) {
  convert::ItemRecord item = Dress();
  item.sku_props = "5.00:1::1627207:28320;20509:28314;0.00:2::1627207:28321;20509:28314;;";
  const auto package = home_ / "sku.csv";
  WritePackage(package, app::PackageFormat::k5X, item);
  const CliResult result = Check(package);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            "row 4 (连衣裙): warning: SKU price \"0.00\" is not a positive number\n"
            "5.X package, 1 row: no problems, 1 warning\n");

  // Scripts count what fails apart from what warns.
  const CliResult json = RunCli({"check", "--format", "json", package.string()}, home_);
  EXPECT_EQ(json.exit_code, 0) << json.err;
  EXPECT_NE(json.out.find(R"("kind": "bad_sku_price", "warning": true)"), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find(R"("summary": {"problems": 0, "warnings": 1, "rows_with_problems": 0)"),
            std::string::npos)
      << json.out;
}

// generate names the first item ID its list holds more than once, and converts
// the list as it is.
TEST_F(CliCheckTest, GenerateWarnsOfItemIdsListedMoreThanOnce) {
  StartMarket();
  struct Case {
    std::vector<std::string> ids;
    std::string warning;  // empty: none
  };
  const Case cases[] = {
      {{kLaptopBag, kDress}, ""},
      {{kDress, kLaptopBag, kDress}, "1 item ID more than once (first: " + std::string(kDress)},
      {{kLaptopBag, kDress, kDress, kLaptopBag, kDress},
       "2 item IDs more than once (first: " + std::string(kLaptopBag)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids.size());
    const auto package = home_ / "out" / ("repeats" + std::to_string(c.ids.size()) + ".csv");
    const auto list = (home_ / "list.txt").string();
    const CliResult generated = RunCli(GenerateArguments(c.ids, package, {"--format", "5"}), home_);
    EXPECT_EQ(generated.exit_code, 0) << generated.err;
    const std::string line =
        "itempack-cli: generate: warning: " + list + " holds " + c.warning + ")\n";
    if (c.warning.empty()) {
      EXPECT_EQ(generated.err.find("warning"), std::string::npos) << generated.err;
    } else {
      EXPECT_TRUE(generated.err.starts_with(line)) << generated.err;
      EXPECT_EQ(generated.err.find("warning", line.size()), std::string::npos) << generated.err;
    }
    EXPECT_EQ(Check(package).out,
              "5.X package, " + std::to_string(c.ids.size()) + " rows: no problems\n");
  }
}

// What is no package file is refused before it is read: a pipe would hold the
// check for ever (the watchdog ends it if so) and /dev/zero never ends.
TEST_F(CliCheckTest, FileThatCannotBeReadEndsWithTwo) {
  const std::filesystem::path fifo = home_ / "fifo.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path sparse = home_ / "big.csv";
  std::ofstream(sparse, std::ios::binary) << "";
  std::filesystem::resize_file(sparse, std::uintmax_t{600} * 1024 * 1024);
  struct Case {
    std::filesystem::path package;
    std::string reason;
  };
  const Case cases[] = {
      {home_ / "none.csv", "no such file"},
      {home_, "it is a folder"},
      {fifo, "it is a pipe, not a file"},
      {"/dev/zero", "it is a device, not a file"},
      {sparse, "it is 629145600 bytes, over the 512 MiB a package may be"},
  };
  CliLimits limits;
  limits.watchdog = std::chrono::seconds(30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const MeasuredCliResult result = RunCliMeasured({"check", c.package.string()}, home_, limits);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "itempack-cli: check: cannot read " + c.package.string() + ": " + c.reason + "\n");
  }
}

// A large package is read once and held once: the check's peak memory stays
// within about twice the file's size.
TEST_F(CliCheckTest, LargePackageIsHeldOnce) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine";
#endif
  const std::filesystem::path package = home_ / "large.csv";
  convert::ItemRecord item = Dress();
  item.description = std::string(4000, 'x');
  std::string text = convert::PackageHeader(app::PackageFormat::k5X);
  constexpr std::size_t kSize = std::size_t{64} << 20;
  for (int k = 1; text.size() < kSize; ++k) {
    item.num_id = std::to_string(k);
    text += common::ReplaceAll(
        convert::BuildPackageRow(item, app::PackageFormat::k5X, "detail.tmall.com"),
        convert::kQuotePlaceholder, "\"");
  }
  std::ofstream(package, std::ios::binary) << text;
  CliLimits limits;
  limits.watchdog = std::chrono::seconds(120);

  const MeasuredCliResult result = RunCliMeasured({"check", package.string()}, home_, limits);

  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_LT(result.max_rss_kib * 1024, static_cast<long>(2 * text.size() + (std::size_t{32} << 20)))
      << "peak " << result.max_rss_kib << " KiB for " << text.size() << " bytes";
}

}  // namespace
}  // namespace e2e
