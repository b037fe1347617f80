/*
 * Checks that the operation log joins each appended text exactly as given, with no separator added
 * and an empty text adding nothing, and that AppendLogLine puts a stamp from the installed clock
 * before its text.
 */
#include "app/operation_log.h"

#include <memory>

#include "common/clock.h"
#include "common/encoding.h"
#include "window_fixture.h"

using namespace common::literals;

namespace app {
namespace {

class FixedClock final : public common::Clock {
 public:
  // The stamp checked below shows hour 2 as one digit, not padded to two.
  common::LocalDateTime Now() const override { return {2015, 4, 11, 2, 42, 47, 0}; }
};

TEST_F(WindowTest, LogKeepsEveryTextInOrder) {
  log_.AppendLog("2015年4月11日  第一行\r\n"_gbk);
  log_.AppendLog("");
  log_.AppendLog("no line end, ");
  log_.AppendLog("  second\r\n");
  EXPECT_EQ(LogText(), "2015年4月11日  第一行\r\n"_gbk + "no line end,   second\r\n");
}

TEST_F(WindowTest, LogLineStartsWithTheStamp) {
  common::Clock::Install(std::make_shared<FixedClock>());
  log_.AppendLogLine("  开始生成数据包\r\n"_gbk);
  // Uninstalled right after the call so the fixed clock does not carry into other tests.
  common::Clock::Install(nullptr);
  EXPECT_EQ(LogText(), "2015年4月11日2时42分47秒  开始生成数据包\r\n"_gbk);
}

}  // namespace
}  // namespace app
