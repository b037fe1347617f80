/*
 * Runs the CLI's item command against a local market server that SetUp starts with the item
 * service routes and whose endpoints it writes into the home folder. Each test writes
 * credentials.txt before running the CLI. The tests check four things: the answer prints as UTF-8
 * for each key and secret pair, GBK answers come out as UTF-8, refusals exit 1 with empty output
 * and no secret in the error text, and bad credential lines are reported without their content.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/server.h"

namespace e2e {
namespace {

class CliItemTest : public CliTest {
 protected:
  void SetUp() override {
    market::AddItemServiceRoutes(market_);
    ASSERT_TRUE(market_.Start());
    WriteMarketEndpoints(home_, market_.Port());
  }

  // Overwrites credentials.txt on each call, so each loop case starts from only the lines it
  // gives; an empty string leaves an empty file.
  void WriteCredentials(const std::string& lines) const {
    std::ofstream(home_ / "options" / "credentials.txt") << lines;
  }

  // One credentials line, key and secret split by a space: Pair("k", "s") gives "k s\n".
  static std::string Pair(const char* key, const char* secret) {
    return std::string(key) + " " + secret + "\n";
  }

  market::Server market_;
};

TEST_F(CliItemTest, PrintsTheAnswerAsUtf8ByEachRoute) {
  const auto& item = market::ItemCatalog().front();
  // Each pair is tried in turn with the same item, and SCOPED_TRACE names the key of a failing
  // pair.
  for (const auto& [key, secret] : {std::pair{market::kGatewayKey, market::kGatewaySecret},
                                    {market::kProxyAKey, market::kProxyASecret},
                                    {market::kProxyBKey, market::kProxyBSecret}}) {
    SCOPED_TRACE(key);
    WriteCredentials(Pair(key, secret));
    const auto result = RunCli({"item", item.num_iid}, home_);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("<item_get_response>"), std::string::npos);
    EXPECT_NE(result.out.find("<num_iid>" + item.num_iid + "</num_iid>"), std::string::npos);
  }
}

// Only the first catalog item whose answer is not UTF-8 is tried, after which the test returns;
// with no such item the test is skipped.
TEST_F(CliItemTest, ConvertsGbkAnswersToUtf8) {
  for (const auto& item : market::ItemCatalog()) {
    if (item.encoding == market::AnswerEncoding::kUtf8) continue;
    WriteCredentials(Pair(market::kGatewayKey, market::kGatewaySecret));
    const auto result = RunCli({"item", item.num_iid}, home_);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Catalog texts are UTF-8 as the answer shows them.
    EXPECT_NE(result.out.find(item.title.substr(0, 6)), std::string::npos) << item.num_iid;
    return;
  }
  GTEST_SKIP() << "the catalog holds no GBK answer";
}

TEST_F(CliItemTest, RefusalsEndWithOneLineAndNeverShowASecret) {
  struct Case {
    const char* name;
    std::string credentials;
    std::string item_id;
    std::string reason;
  };
  // A known item id, so the failure in most cases comes from the credentials rather than the id.
  const std::string known = market::ItemCatalog().front().num_iid;
  const Case cases[] = {
      {"error answer", Pair(market::kFailingKey, market::kFailingSecret), known,
       "Remote service error"},
      {"unknown item", Pair(market::kGatewayKey, market::kGatewaySecret), "1", "refused 1"},
      {"wrong secret", Pair(market::kGatewayKey, "00000000000000000000000000000000"), known,
       "Invalid signature"},
      {"no credentials", "", known, "预定信息 加载失败，请重新启动--"},
      {"not a number", Pair(market::kGatewayKey, market::kGatewaySecret), "12&a=b",
       "decimal digits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteCredentials(c.credentials);
    const auto result = RunCli({"item", c.item_id}, home_);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    // Both secrets are looked for in every case, including the cases whose own credentials hold
    // them.
    EXPECT_EQ(result.err.find(market::kFailingSecret), std::string::npos);
    EXPECT_EQ(result.err.find(market::kGatewaySecret), std::string::npos);
  }
}

TEST_F(CliItemTest, ReportsBadCredentialLinesByNumberOnly) {
  const std::string leaked = "abcdefabcdefabcdefabcdefabcdef99";
  WriteCredentials("# sample pairs\nshort " + leaked + "\n" +
                   Pair(market::kGatewayKey, market::kGatewaySecret));
  const auto result = RunCli({"item", market::ItemCatalog().front().num_iid}, home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The bad line may be reported only by its number, 2, and never by the secret it holds.
  EXPECT_NE(result.err.find('2'), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find(leaked), std::string::npos);
  EXPECT_EQ(result.out.find(market::kGatewaySecret), std::string::npos);
}

}  // namespace
}  // namespace e2e
