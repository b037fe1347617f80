#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/item_list_row.h"
#include "app/list_file.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "convert/package_columns.h"
#include "market/image_routes.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/server.h"

namespace e2e {
namespace {

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

app::ItemListRow RowOf(const std::string& id) {
  return {common::Gbk("宝贝") + id, "", "http://item.taobao.com/item.htm?id=" + id, id};
}

class CliGenerateTest : public ::testing::Test {
 protected:
  void StartMarket(std::chrono::milliseconds image_latency = {}) {
    market::AddItemServiceRoutes(market_);
    market::AddImageRoutes(market_, image_latency);
    ASSERT_TRUE(market_.Start());
    home_ = MarketHome(market_.Port());
    std::ofstream(home_ / "options" / "credentials.txt")
        << market::kGatewayKey << " " << market::kGatewaySecret << "\n"
        << market::kProxyAKey << " " << market::kProxyASecret << "\n";
  }

  // A list file of catalog items, and then `extra` rows.
  std::string WriteList(int catalog_items, const std::vector<std::string>& extra = {}) {
    std::vector<app::ItemListRow> rows;
    for (int i = 0; i < catalog_items; ++i) {
      rows.push_back(RowOf(market::ItemCatalog()[static_cast<std::size_t>(i)].num_iid));
    }
    for (const auto& id : extra) rows.push_back(RowOf(id));
    const auto list = home_ / "list.txt";
    std::ofstream(list, std::ios::binary) << app::FormatListFile(rows);
    return list.string();
  }

  std::string Package() const { return (home_ / "out" / "items.csv").string(); }

  market::Server market_;
  std::filesystem::path home_;
};

TEST_F(CliGenerateTest, WritesThePackageAndEmptiesTheListWhenAllSucceed) {
  StartMarket();
  const auto list = WriteList(4);
  const auto result = RunCli({"generate", "--list", list, "--out", Package(), "-v"}, home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.err.find("下载总数： 4  成功下载： 4  下载失败： 0  " + Package()),
            std::string::npos)
      << result.err;
  EXPECT_EQ(ReadBytes(Package()).rfind(convert::PackageHeader(5), 0), 0u);
  EXPECT_TRUE(std::filesystem::is_directory(home_ / "out" / "items"));
  EXPECT_EQ(ReadBytes(list), "");
}

TEST_F(CliGenerateTest, KeepsTheFailedRowsAndEndsWithThree) {
  StartMarket();
  const auto list = WriteList(2, {"1"});
  const auto result =
      RunCli({"generate", "--list", list, "--out", Package(), "--format", "4"}, home_);
  EXPECT_EQ(result.exit_code, 3) << result.err;
  EXPECT_NE(result.err.find("下载失败： 1"), std::string::npos) << result.err;
  EXPECT_EQ(ReadBytes(Package()).rfind(convert::PackageHeader(4), 0), 0u);
  EXPECT_EQ(ReadBytes(list), app::FormatListFile({RowOf("1")}));
}

TEST_F(CliGenerateTest, RefusesWhatCannotRun) {
  StartMarket();
  const auto too_many = [&] {
    std::vector<std::string> ids(1001, "123");
    return WriteList(0, ids);
  }();
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* reason;
  };
  const Case cases[] = {
      {"missing list", {"generate", "--list", (home_ / "none.txt").string()}, "cannot read"},
      {"more than 1000 rows", {"generate", "--list", too_many, "--out", Package()}, "1000"},
      {"unknown format", {"generate", "--list", too_many, "--format", "6"}, "format"},
      {"bad links", {"generate", "--list", too_many, "--links", "replace="}, "links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = RunCli(c.arguments, home_);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(Package()));
}

// Slow images keep the run going long enough to interrupt it.
TEST_F(CliGenerateTest, CtrlCOnceWritesThePartialPackage) {
  StartMarket(std::chrono::seconds(3));
  const auto list = WriteList(8);
  CliProcess cli({"generate", "--list", list, "--out", Package(), "-v"}, home_);
  ASSERT_TRUE(cli.AwaitErr("开始下载"));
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
