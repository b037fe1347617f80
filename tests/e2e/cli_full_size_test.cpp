// generate with full-size pictures ("下载原图") on the sample market: the
// images written are the full-size ones, or the sized ones where the full
// size is gone; with the rule off, a run is the run it was without rules.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/list/item_list_row.h"
#include "app/list/list_file.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "market/image_routes.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/sample_images.h"
#include "market/server.h"
#include "temp_folder.h"

using namespace common::literals;

namespace e2e {
namespace {

// The catalog's item whose main images carry size suffixes.
const market::CatalogItem& SizedItem() {
  for (const market::CatalogItem& item : market::ItemCatalog()) {
    if (std::any_of(item.item_imgs.begin(), item.item_imgs.end(),
                    [](const market::CatalogImage& image) {
                      return market::FullSizePath(image.path) != image.path;
                    })) {
      return item;
    }
  }
  ADD_FAILURE() << "no catalog item with sized images";
  return market::ItemCatalog().front();
}

// What each image file under `folder` holds, as one of the market's pictures.
std::vector<std::string> PicturesUnder(const std::filesystem::path& folder) {
  const std::map<std::string, std::string> known = {{market::JpegImage(), "jpeg"},
                                                    {market::PngImage(), "png"},
                                                    {market::ThumbnailImage(), "thumbnail"}};
  std::vector<std::string> pictures;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const auto found = known.find(app::ReadFileBytes(entry.path()));
    pictures.push_back(found == known.end() ? "other: " + entry.path().string() : found->second);
  }
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

// Each record's field count, as Python's csv module reads the package.
std::vector<int> FieldCounts(const std::filesystem::path& package) {
  const std::string command = std::string("'") + ITEMPACK_PYTHON3 + "' '" + ITEMPACK_READ_PACKAGE +
                              "' '" + package.string() + "'";
  std::vector<int> counts;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return counts;
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  for (const std::string& line : common::SplitText(output, "\n")) {
    if (!line.empty()) counts.push_back(std::atoi(line.c_str()));
  }
  return counts;
}

// Image names taken of the clock, "#1", "#2", … in the order they first appear.
std::string WithoutStamps(const std::string& text, std::map<std::string, std::string>& names) {
  static const std::regex kDigest("[0-9a-f]{32}");
  std::string result;
  auto start = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), kDigest), end; it != end; ++it) {
    result.append(start, (*it)[0].first);
    const auto [name, added] = names.try_emplace(it->str(), "#" + std::to_string(names.size() + 1));
    result += name->second;
    start = (*it)[0].second;
  }
  return result.append(start, text.cend());
}

class CliFullSizeTest : public CliTest {
 protected:
  void SetUp() override {
    market::AddItemServiceRoutes(market_);
    market::AddImageRoutes(market_);
    ASSERT_TRUE(market_.Start());
  }

  // options.ini with the market's endpoints, then `rules` as written.
  void WriteOptions(const std::string& rules) {
    WriteMarketEndpoints(home_, market_.Port());
    std::ofstream(home_ / "options" / "options.ini", std::ios::app) << rules;
    std::ofstream(home_ / "options" / "credentials.txt")
        << market::kGatewayKey << " " << market::kGatewaySecret << "\n";
  }

  // generate over a list of the sized item, into a fresh out folder.
  CliResult Generate(const std::string& format, const std::vector<std::string>& flags = {}) {
    std::filesystem::remove_all(Out());
    const auto list = home_ / "list.txt";
    const std::string id = SizedItem().num_iid;
    std::ofstream(list, std::ios::binary) << app::FormatListFile(
        {{"宝贝"_gbk + id, "", "http://item.taobao.com/item.htm?id=" + id, id}});
    std::vector<std::string> arguments = {
        "generate", "--list", list.string(),   "--out", Package().string(),
        "--format", format,   "--desc-images", "all",   "--on-image-failure",
        "delete"};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    return RunCli(arguments, home_);
  }

  std::filesystem::path Out() const { return home_ / "out"; }
  std::filesystem::path Package() const { return Out() / "items.csv"; }
  std::filesystem::path Images() const { return Out() / "items"; }

  market::Server market_;
};

TEST_F(CliFullSizeTest, WritesTheFullSizePicturesInBothLayouts) {
  // The rule on through the flag, then through options.ini.
  struct Case {
    const char* format;
    std::size_t header_lines;
    int fields;
    const char* rules;  // options.ini's [RULES]
    std::vector<std::string> flags;
  };
  const Case cases[] = {{"4", 1, 46, "", {"--full-size-images"}},
                        {"5", 3, 49, "[RULES]\r\nfull_size_images=1\r\n", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    WriteOptions(c.rules);
    const CliResult result = Generate(c.format, c.flags);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Main m1 m2 m3, sales-attribute p1 p2, description d1 d2 bg w1: m3, p2
    // and bg have no full size on the market.
    EXPECT_EQ(PicturesUnder(Images()),
              (std::vector<std::string>{"jpeg", "jpeg", "jpeg", "jpeg", "png", "png", "thumbnail",
                                        "thumbnail", "thumbnail"}));
    const std::vector<int> counts = FieldCounts(Package());
    ASSERT_EQ(counts.size(), c.header_lines + 1);
    EXPECT_EQ(counts[c.header_lines - 1], c.fields);
    EXPECT_EQ(counts.back(), c.fields);
  }
}

TEST_F(CliFullSizeTest, WithTheRuleOffARunIsTheRunWithoutRules) {
  struct Run {
    std::string package;
    std::map<std::string, std::string> files;  // by path below the image folder
  };
  const auto generate = [this](const std::string& rules) {
    WriteOptions(rules);
    const CliResult result = Generate("5");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::map<std::string, std::string> names;
    Run run{.package = WithoutStamps(app::ReadFileBytes(Package()), names), .files = {}};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Images())) {
      if (!entry.is_regular_file()) continue;
      run.files[WithoutStamps(entry.path().lexically_relative(Images()).string(), names)] =
          app::ReadFileBytes(entry.path());
    }
    return run;
  };
  const Run without_rules = generate("");
  const Run rule_off = generate("[RULES]\r\nfull_size_images=0\r\n");
  EXPECT_EQ(rule_off.package, without_rules.package);
  EXPECT_EQ(rule_off.files, without_rules.files);
  EXPECT_EQ(without_rules.files.size(), 9u);
  for (const auto& [path, bytes] : without_rules.files) {
    EXPECT_EQ(bytes, market::ThumbnailImage()) << path;
  }
}

}  // namespace
}  // namespace e2e
