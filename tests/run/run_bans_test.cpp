// The item service's bans and refusals over a whole run: its five workers
// share the rests of its keys, and a host that does not offer the call is
// said once, in the log and in the completion.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "common/gbk_text.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "run/completion.h"
#include "run_fixture.h"

using namespace common::literals;

namespace run {
namespace {

using market::KeyBehaviour;

std::size_t Count(std::string_view text, std::string_view gbk) {
  return common::SplitText(text, gbk).size() - 1;
}

class RunBansTest : public RunTest {
 protected:
  // The item service's own routes with these pairs, for the runs from now on.
  void UsePairs(const market::CredentialTable& table) {
    market::AddItemServiceRoutes(market_, table);
    credentials_.clear();
    for (const auto& pair : table) credentials_.push_back({pair.key, pair.secret});
    NewController();
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(market_.Port()); }
};

// Every worker starts with the banned key; had each its own rests, each
// would be banned and say so.
TEST_F(RunBansTest, TheWorkersShareTheRestsOfTheRunsKeys) {
  UsePairs({{"30000001", std::string(32, 'a'), KeyBehaviour::kBanned, std::chrono::hours(1)},
            {"40000002", std::string(32, 'b'), KeyBehaviour::kAnswers}});
  AddRows(CatalogIds(6));

  ASSERT_TRUE(controller_->StartRun());
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->succeeded, 6);
  EXPECT_EQ(completion->failed, 0);
  EXPECT_EQ(Count(LogText(), "调用次数超限"_gbk), 1u) << common::GbkToUtf8(LogText());
  EXPECT_EQ(Count(LogText(), "  密钥 3000… 调用次数超限，暂停 300 秒\r\n"_gbk), 1u);
  EXPECT_EQ(Count(LogText(), "30000001"), 0u) << "the whole key is never shown";
}

TEST_F(RunBansTest, AHostWithoutTheCallIsSaidOnceInTheLogAndInTheCompletion) {
  UsePairs({{"50000001", std::string(32, 'a'), KeyBehaviour::kInvalidMethod}});
  AddRows(CatalogIds(3));

  ASSERT_TRUE(controller_->StartRun());
  const std::optional<Completion> completion = controller_->WaitUntilIdle();

  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->failed, 3);
  for (const FailedItem& item : completion->failed_items) {
    EXPECT_EQ(item.failure.text, "商品服务拒绝：22 Invalid method (isv.invalid-method)"_gbk);
  }
  const std::string said = "商品服务 "_gbk + Host() +
                           " 不再向此密钥提供 taobao.item.get，请在 [ENDPOINTS] 中设置代理"_gbk;
  EXPECT_EQ(Count(LogText(), "不再向此密钥提供"_gbk), 1u) << common::GbkToUtf8(LogText());
  EXPECT_EQ(Count(LogText(), "  " + said + "\r\n"), 1u);
  EXPECT_EQ(completion->unoffered_hosts, std::vector<std::string>{Host()});
  EXPECT_EQ(LabelsOf(*completion).unoffered_hosts, said);

  // The next run of the same controller says it again, once.
  AddRows(CatalogIds(1));
  ASSERT_TRUE(controller_->StartRun());
  ASSERT_TRUE(controller_->WaitUntilIdle());
  EXPECT_EQ(Count(LogText(), "不再向此密钥提供"_gbk), 2u);
}

}  // namespace
}  // namespace run
