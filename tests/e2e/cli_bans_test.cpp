// generate against an item service that bans keys for a while, or does not
// offer taobao.item.get at all: bans are waited out, shared by the run's
// workers and said once a key with four of its characters; a host without the
// call is said once, and each of its items fails with the answer it got.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/list/item_list_row.h"
#include "app/list/list_file.h"
#include "cli_runner.h"
#include "common/encoding.h"
#include "market/image_routes.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/server.h"

using namespace common::literals;

namespace e2e {
namespace {

using market::KeyBehaviour;

// Short enough that a run waits it out in a second or two.
constexpr std::chrono::milliseconds kBan{1000};
// Gateway keys (no "99" or "88" at the end), and a proxy A key.
constexpr const char* kFirstKey = "71829398";
constexpr const char* kSecondKey = "52046137";
constexpr const char* kProxyKey = "40517799";

// Occurrences in UTF-8 text, byte for byte.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class CliBansTest : public CliTest {
 protected:
  // A new market with these pairs, and a data directory that asks it.
  void StartMarket(const market::CredentialTable& pairs) {
    market_ = std::make_unique<market::Server>();
    market::AddItemServiceRoutes(*market_, pairs);
    market::AddImageRoutes(*market_);
    ASSERT_TRUE(market_->Start());
    std::filesystem::remove_all(home_);
    WriteMarketEndpoints(home_, market_->Port());
    std::ofstream credentials(home_ / "options" / "credentials.txt");
    for (const auto& pair : pairs) credentials << pair.key << " " << pair.secret << "\n";
  }

  // A list file of the first `count` catalog items.
  std::string WriteList(int count) {
    std::vector<app::ItemListRow> rows;
    for (int i = 0; i < count; ++i) {
      const std::string& id = market::ItemCatalog()[static_cast<std::size_t>(i)].num_iid;
      rows.push_back({"宝贝"_gbk + id, "", "http://item.taobao.com/item.htm?id=" + id, id});
    }
    const auto list = home_ / "list.txt";
    std::ofstream(list, std::ios::binary) << app::FormatListFile(rows);
    return list.string();
  }

  CliResult Generate(int items) {
    return RunCliMeasured({"generate", "--list", WriteList(items), "--out",
                           (home_ / "out" / "items.csv").string(), "-v"},
                          home_,
                          {.file_size_bytes = std::nullopt,
                           .environment = {},
                           .watchdog = std::chrono::seconds(120)});
  }

  std::string Host() const { return "127.0.0.1:" + std::to_string(market_->Port()); }

  std::unique_ptr<market::Server> market_;
};

TEST_F(CliBansTest, BansAreWaitedOutAndEveryItemConverts) {
  struct Case {
    const char* name;
    KeyBehaviour second;  // the first key is banned
    std::vector<std::string> rest_lines;
  };
  const std::string first_rest = "  密钥 7182… 调用次数超限，暂停 1 秒";
  const Case cases[] = {
      {"one key banned: the other goes on meanwhile", KeyBehaviour::kAnswers, {first_rest}},
      {"every key banned: the items wait for the first to wake",
       KeyBehaviour::kBanned,
       {first_rest, "  密钥 4051… 调用次数超限，暂停 1 秒"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartMarket({{kFirstKey, std::string(32, 'a'), KeyBehaviour::kBanned, kBan},
                 {kProxyKey, std::string(32, 'b'), c.second, kBan}});

    const CliResult result = Generate(6);

    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("下载总数： 6  成功下载： 6  下载失败： 0"), std::string::npos)
        << result.err;
    EXPECT_EQ(Count(result.err, "调用次数超限"), c.rest_lines.size()) << result.err;
    for (const std::string& line : c.rest_lines) {
      EXPECT_EQ(Count(result.err, line + "\n"), 1u) << line;
    }
    for (const char* key : {kFirstKey, kProxyKey}) {
      EXPECT_EQ(result.err.find(key), std::string::npos) << "the whole key " << key;
    }
  }
}

TEST_F(CliBansTest, AServiceWithoutTheCallIsSaidOnceAndEachItemFails) {
  StartMarket({{kSecondKey, std::string(32, 'c'), KeyBehaviour::kInvalidMethod}});

  const CliResult result = Generate(3);

  EXPECT_EQ(result.exit_code, 3) << result.err;
  const std::string log_line =
      "  商品服务 " + Host() + " 不再向此密钥提供 taobao.item.get，请在 [ENDPOINTS] 中设置代理\n";
  EXPECT_EQ(Count(result.err, "不再向此密钥提供"), 1u) << result.err;
  EXPECT_EQ(Count(result.err, log_line), 1u) << result.err;
  EXPECT_EQ(Count(result.err, "the item service at " + Host() +
                                  " does not offer taobao.item.get to this key; set a proxy in "
                                  "[ENDPOINTS]\n"),
            1u)
      << result.err;
  EXPECT_TRUE(result.err.ends_with("下载总数： 3  成功下载： 0  下载失败： 3  " +
                                   (home_ / "out" / "items.csv").string() +
                                   "\n  商品服务拒绝： 3\n"))
      << result.err;
}

}  // namespace
}  // namespace e2e
