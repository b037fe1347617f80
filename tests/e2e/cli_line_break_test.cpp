#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "market/pages.h"
#include "market/server.h"

namespace e2e {
namespace {

// A value with a line break that would reach a request line or header is
// refused before anything is sent, whether the break is CR, LF or both.
TEST_F(CliTest, ValuesBoundForARequestRefuseLineBreaks) {
  market::Server market;
  market::AddPageRoutes(market);
  ASSERT_TRUE(market.Start());
  const std::string url = market.BaseUrl() + market::kPagePath;
  const std::string list = (home_ / "list.txt").string();
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"--cookie", {"fetch", "--cookie", "k=v\r\nX-Injected: 1", url}},
      {"--cookie", {"fetch", "--cookie", "k=v\nX-Injected: 1", url}},
      {"--header", {"fetch", "--header", "X-Trace: 7\rX-Injected: 1", url}},
      {"--method", {"fetch", "--method", "GET\r\nX-Injected: 1", url}},
      {"--proxy", {"fetch", "--proxy", "127.0.0.1:1\r\n", url}},
      {"URL", {"fetch", url + "\r\nX-Injected: 1"}},
      {"ADDRESS", {"collect", "--mode", "single", "--list", list, url + "?id=1\nX-Injected: 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[c.arguments.size() - 2]);
    const auto result = RunCli(c.arguments, home_);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("itempack-cli: ") + c.name +
                              ": a line break (CR or LF) cannot go into a request\n");
  }
  EXPECT_TRUE(market.Recorded().empty()) << "nothing is sent";
}

}  // namespace
}  // namespace e2e
