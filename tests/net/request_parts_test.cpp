#include "net/request_parts.h"

#include <optional>

#include <gtest/gtest.h>

namespace net {
namespace {

// Unset or empty is silent; anything else that is not a positive whole number
// is said, and does not cap a call.
TEST(DeadlineSettingTest, ReadsPositiveWholeNumbersAndSaysWhatItIgnores) {
  const struct {
    const char* text;
    std::optional<int> seconds;
    bool said;
  } cases[] = {
      {nullptr, std::nullopt, false},
      {"", std::nullopt, false},
      {"4", 4, false},
      {"0090", 90, false},
      {"99999999999999999999", kMaxTimeoutSeconds, false},
      {"abc", std::nullopt, true},
      {"0", std::nullopt, true},
      {"-3", std::nullopt, true},
      {"1.5", std::nullopt, true},
      {"+5", std::nullopt, true},
      {" 5", std::nullopt, true},
      {"5s", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "(unset)" : c.text);
    const DeadlineSetting setting = ReadDeadlineSetting(c.text);
    EXPECT_EQ(setting.seconds, c.seconds);
    EXPECT_EQ(!setting.problem.empty(), c.said);
  }
  EXPECT_EQ(ReadDeadlineSetting("abc").problem,
            "ITEMPACK_NET_DEADLINE_SECONDS=abc is not a positive whole number; ignored");
}

}  // namespace
}  // namespace net
