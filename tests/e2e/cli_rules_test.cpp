// `itempack-cli generate` with the listing rules: prices and titles in both
// layouts, and runs without rules exactly as they were.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/list/item_list_row.h"
#include "app/list/list_file.h"
#include "app/settings/ini_file.h"
#include "app/settings/listing_rules.h"
#include "check/package_records.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "convert/item_record.h"
#include "convert/package_columns.h"
#include "market/image_routes.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/server.h"

using namespace common::literals;

namespace e2e {
namespace {

// Three SKUs, the last with two properties, and a long title.
constexpr const char* kHandbag = "522374163451";
// One SKU, a price under the floor below, "*", "|" and "?" in the title.
constexpr const char* kSocks = "522473454950";

// The price and title of one row, and its SKU list.
struct Listing {
  std::string price;
  std::string title;  // UTF-8
  std::string sku_props;

  bool operator==(const Listing&) const = default;
};

void PrintTo(const Listing& listing, std::ostream* out) {
  *out << listing.price << " " << listing.title << " " << listing.sku_props;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WithoutDigests(const std::string& bytes) {
  std::string result;
  std::size_t hex = 0;
  const auto flush = [&](std::size_t end) {
    result.append(hex == 32 ? "#" : bytes.substr(end - hex, hex));
    hex = 0;
  };
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (std::isxdigit(static_cast<unsigned char>(bytes[at])) != 0) {
      ++hex;
      continue;
    }
    flush(at);
    result += bytes[at];
  }
  flush(bytes.size());
  return result;
}

// Image files are named by a digest of the moment they were fetched: each
// run of 32 hex digits becomes "#", so two runs' packages compare. Workers
// finish in any order: the rows are sorted. No field holds a CR LF, so each
// row is one line.
std::string Comparable(const std::string& bytes) {
  std::vector<std::string> lines = common::SplitText(WithoutDigests(bytes), "\r\n");
  std::sort(lines.begin(), lines.end());
  std::string result;
  for (const std::string& line : lines) result += line + "\n";
  return result;
}

std::size_t ColumnOf(app::PackageFormat format, std::string convert::ItemRecord::*field) {
  const auto columns = convert::PackageColumns(format);
  for (std::size_t k = 0; k < columns.size(); ++k) {
    if (columns[k].field == field) return k;
  }
  ADD_FAILURE() << "no such column";
  return 0;
}

class CliRulesTest : public CliTest {
 protected:
  void SetUp() override {
    market::AddItemServiceRoutes(market_);
    market::AddImageRoutes(market_);
    ASSERT_TRUE(market_.Start());
    WriteMarketEndpoints(home_, market_.Port());
    std::ofstream(home_ / "options" / "credentials.txt")
        << market::kGatewayKey << " " << market::kGatewaySecret << "\n";
  }

  // Generates the two items into package_, after removing an earlier package
  // and its images, so that every run writes the same paths.
  CliResult Generate(const char* layout, const std::vector<std::string>& options) {
    std::vector<app::ItemListRow> rows;
    for (const std::string id : {kHandbag, kSocks}) {
      rows.push_back({"宝贝"_gbk + id, "", "http://item.taobao.com/item.htm?id=" + id, id});
    }
    std::ofstream(list_, std::ios::binary) << app::FormatListFile(rows);
    std::filesystem::remove_all(home_ / "out");
    std::vector<std::string> arguments = {"generate",        "--list",   list_.string(), "--out",
                                          package_.string(), "--format", layout,         "-v"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunCli(arguments, home_);
  }

  // Each data row's listing, by item ID.
  std::map<std::string, Listing> Listings(app::PackageFormat format) const {
    const std::size_t columns = convert::PackageColumns(format).size();
    const std::size_t price = ColumnOf(format, &convert::ItemRecord::price);
    const std::size_t title = ColumnOf(format, &convert::ItemRecord::title);
    const std::size_t sku_props = ColumnOf(format, &convert::ItemRecord::sku_props);
    const std::size_t num_id = ColumnOf(format, &convert::ItemRecord::num_id);
    const std::string text = ReadBytes(package_);
    check::PackageRecords records(text);
    std::map<std::string, Listing> listings;
    const std::string& header = convert::PackageHeader(format);
    auto header_lines = std::count(header.begin(), header.end(), '\n');
    for (std::vector<std::string> fields; records.Next(fields);) {
      if (header_lines > 0) {
        --header_lines;
        continue;
      }
      EXPECT_EQ(fields.size(), columns);
      if (fields.size() != columns) continue;
      listings[fields[num_id]] = {fields[price], common::GbkToUtf8(fields[title]),
                                  fields[sku_props]};
    }
    return listings;
  }

  CliResult Check() const { return RunCli({"check", package_.string()}, home_); }

  market::Server market_;
  const std::filesystem::path list_ = home_ / "list.txt";
  const std::filesystem::path package_ = home_ / "out" / "items.csv";
};

TEST_F(CliRulesTest, PriceAndTitleRulesInBothLayouts) {
  const std::vector<std::string> rules = {
      "--price-factor",  "1.1",       "--price-add",     "2",
      "--price-round",   "9",         "--price-floor",   "40",
      "--title-replace", "包邮=顺丰", "--title-replace", "顺丰=顺丰包邮",
      "--title-replace", "&lt;=<",    "--title-prefix",  "【新】",
      "--title-suffix",  "特惠"};
  // 268 × 1.1 + 2 = 296.8 and 288 × 1.1 + 2 = 318.8, up to a price ending in
  // 9; 29.9 × 1.1 + 2 = 34.89 is under the floor, lifted to 40 and then up to
  // 49, so that the floored price ends in 9 like the others. The handbag's title
  // comes to 63 bytes: the 60th is the first of "特".
  const std::map<std::string, Listing> expected = {
      {kHandbag,
       {"299.00", "【新】韩版   欧美风 女士's 真皮包 <2015新款&gt;【顺丰包邮】",
        "299.00:12:KD-W:1627207:28320;299.00:20:KD-B:1627207:28341;"
        "319.00:3::1627207:3232483;-1234:-5678;;"}},
      {kSocks,
       {"49.00", "【新】特价 清仓 纯棉袜子 男士中筒袜 10双装 顺丰包邮特惠",
        "49.00:300:WZ-10:1627207:28341;;"}},
  };
  for (const auto& [layout, format] :
       {std::pair{"4", app::PackageFormat::k4X}, std::pair{"5", app::PackageFormat::k5X}}) {
    SCOPED_TRACE(layout);
    const CliResult generated = Generate(layout, rules);
    ASSERT_EQ(generated.exit_code, 0) << generated.err;
    EXPECT_EQ(Listings(format), expected);
    EXPECT_NE(
        generated.err.find("rules applied:\n  价格规则：原价 × 1.1 + 2，个位取 9，最低 40 元\n"
                           "  标题规则：替换 3 项，前缀“【新】”，后缀“特惠”，截到 60 字节\n"),
        std::string::npos)
        << generated.err;
    const CliResult checked = Check();
    EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.out, std::string(layout) + ".X package, 2 rows: no problems\n");
  }
}

// Without rules, or with options.ini's rules turned off for the run, the
// package is the one a plain run writes, byte for byte but for image digests.
TEST_F(CliRulesTest, RunsWithoutRulesWriteThePlainPackage) {
  for (const char* layout : {"4", "5"}) {
    SCOPED_TRACE(layout);
    std::filesystem::remove(home_ / "options" / "options.ini");
    WriteMarketEndpoints(home_, market_.Port());
    const CliResult plain = Generate(layout, {});
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    EXPECT_EQ(plain.err.find("rules applied:"), std::string::npos) << plain.err;
    const std::string plain_package = Comparable(ReadBytes(package_));

    const app::ListingRules rules{
        .price = app::PriceRule{.factor_micros = 2 * app::kMicros,
                                .add_micros = 0,
                                .rounding = app::PriceRounding::kEndsIn99,
                                .floor_micros = 0},
        .title = app::TitleRule{.replacements = {}, .prefix = "新"_gbk, .suffix = {}},
        .full_size_images = false,
        .dedupe = false,
        .min_price_micros = std::nullopt,
        .max_price_micros = std::nullopt};
    ASSERT_EQ(app::WriteListingRules(app::IniFile(home_ / "options" / "options.ini"), rules),
              std::nullopt);
    const CliResult ruled = Generate(layout, {});
    ASSERT_EQ(ruled.exit_code, 0) << ruled.err;
    EXPECT_NE(ruled.err.find("rules applied:"), std::string::npos) << ruled.err;
    EXPECT_NE(Comparable(ReadBytes(package_)), plain_package) << "options.ini's rules apply";

    const CliResult unruled = Generate(layout, {"--no-rules"});
    ASSERT_EQ(unruled.exit_code, 0) << unruled.err;
    EXPECT_EQ(unruled.err.find("rules applied:"), std::string::npos) << unruled.err;
    EXPECT_EQ(Comparable(ReadBytes(package_)), plain_package);
  }
}

// The marketplace refuses a price of 0.00 or less: the socks (29.9 - 30) fail
// with their reason and stay in the list, and the handbag's package passes the
// check. Its SKUs' property pair "-1234:-5678" is no price and stays.
TEST_F(CliRulesTest, AnItemTheRuleLeavesWithoutAPositivePriceFailsAndStaysListed) {
  const std::filesystem::path failures = home_ / "failures.csv";
  const CliResult generated =
      Generate("5", {"--price-add", "-30", "--failures", failures.string()});

  EXPECT_EQ(generated.exit_code, 3) << generated.err;
  EXPECT_NE(generated.err.find("第2个宝贝价格规则得出的价格不是正数"), std::string::npos)
      << generated.err;
  EXPECT_NE(generated.err.find("\n  价格规则得出的价格不是正数： 1\n"), std::string::npos)
      << generated.err;
  const std::map<std::string, Listing> listings = Listings(app::PackageFormat::k5X);
  ASSERT_EQ(listings.size(), 1u);
  EXPECT_EQ(listings.begin()->first, kHandbag);
  EXPECT_EQ(listings.begin()->second.price, "238.00");
  EXPECT_EQ(listings.begin()->second.sku_props,
            "238.00:12:KD-W:1627207:28320;238.00:20:KD-B:1627207:28341;"
            "258.00:3::1627207:3232483;-1234:-5678;;");
  EXPECT_NE(common::GbkToUtf8(ReadBytes(failures))
                .find(std::string("\r\n2,\"=\"\"") + kSocks + "\"\"\",宝贝" + kSocks +
                      ",价格规则得出的价格不是正数,价格规则得出的价格不是正数\r\n"),
            std::string::npos)
      << ReadBytes(failures);
  const app::ItemListRow socks{"宝贝"_gbk + kSocks, "",
                               std::string("http://item.taobao.com/item.htm?id=") + kSocks, kSocks};
  EXPECT_EQ(ReadBytes(list_), app::FormatListFile({socks}));

  const CliResult checked = Check();
  EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
  EXPECT_EQ(checked.out, "5.X package, 1 row: no problems\n");
}

TEST_F(CliRulesTest, RefusesBadRuleValues) {
  const std::vector<std::vector<std::string>> cases = {
      {"--price-factor", "abc"},     {"--price-factor", "-1"}, {"--price-add", "1.2345678"},
      {"--price-round", "0.5"},      {"--price-floor", "-2"},  {"--title-replace", "=x"},
      {"--title-replace", "nopair"}, {"--title-prefix", "😀"},  {"--no-rules", "--price-add", "1"},
  };
  for (const auto& options : cases) {
    SCOPED_TRACE(options.front() + " " + options.back());
    const CliResult result = Generate("5", options);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.err.starts_with("itempack-cli: ")) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(std::filesystem::exists(package_));
  }
}

// A value of options.ini's [RULES] that does not read stops the run before it
// asks for anything: it would pass for a rule left off. A flag over the key
// does not mend the file; --no-rules sets the section aside.
TEST_F(CliRulesTest, AValueOfOptionsIniThatDoesNotReadRefusesTheRun) {
  const auto ini = home_ / "options" / "options.ini";
  const std::string endpoints = ReadBytes(ini);
  const std::string head = "itempack-cli: generate: options.ini [RULES] ";
  const std::string tail = "; correct it, or give --no-rules\n";
  const struct {
    const char* rules;
    std::vector<std::string> options;
    std::string line;
  } cases[] = {
      {"price=1\r\nprice_factor=1,5\r\n",
       {},
       "price_factor=1,5 does not read: expected a number like 1.35, not below 0"},
      {"price=1\r\nprice_factor=1,5\r\n",
       {"--price-factor", "2"},
       "price_factor=1,5 does not read: expected a number like 1.35, not below 0"},
      {"price_round=7\r\n", {}, "price_round=7 does not read: expected 0.01, 1, 0.9, 0.99 or 9"},
      {"title=1\r\ntitle_replace_1==\r\n",
       {},
       "title_replace_1== does not read: expected FIND=REPLACE, FIND not empty"},
      {"max_price=ten\r\n", {}, "max_price=ten does not read: expected a number like 1.35"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    std::ofstream(ini, std::ios::binary) << endpoints << "[RULES]\r\n" << c.rules;
    const CliResult result = Generate("5", c.options);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, head + c.line + tail);
    EXPECT_FALSE(std::filesystem::exists(home_ / "out"));
    EXPECT_NE(ReadBytes(list_), "");
  }
  EXPECT_TRUE(market_.Recorded().empty());

  const CliResult result = Generate("5", {"--no-rules"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(std::filesystem::exists(package_));
}

}  // namespace
}  // namespace e2e
