/*
 * End-to-end checks of the itempack-cli "fetch" command against a local market::Server that each
 * test starts with page and fault routes. Each test runs the CLI as a separate process through
 * RunCli, with the fixture's home_ as the data directory. It then compares the exit code, stdout
 * and stderr, and often also the requests the server recorded. On success the body bytes go to
 * stdout and stderr stays empty. Each failure shown ends with exit 1, empty stdout and a single
 * stderr line of the form "itempack-cli: fetch: <address>: <reason>". The one exception is a
 * truncated body, which the page engine still writes and exits 0 on.
 */
#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "market/fault_routes.h"
#include "market/pages.h"
#include "market/server.h"

namespace e2e {
namespace {

// A loopback port nobody listens on: bound by the system's choice, then closed.
int ClosedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // A socket that cannot be made gives 0, which the only caller rejects with ASSERT_NE.
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname then reads back which one was bound, in
  // network byte order.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  // After close nothing listens on that port, so a connect to it is refused; if bind or
  // getsockname failed, port is still 0.
  close(fd);
  return port;
}

class CliFetchTest : public CliTest {
 protected:
  // Routes are added before Start; an ASSERT failing in SetUp ends the test before its body runs.
  void SetUp() override {
    market::AddPageRoutes(market_);
    market::AddFaultRoutes(market_);
    ASSERT_TRUE(market_.Start());
  }

  std::string Url(const std::string& path) const { return market_.BaseUrl() + path; }

  market::Server market_;
};

TEST_F(CliFetchTest, WritesTheBodyBytesUnchanged) {
  const auto result = RunCli({"fetch", Url(market::kPagePath)}, home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, market::ShopPage());
  EXPECT_EQ(result.err, "");
}

TEST_F(CliFetchTest, ShowsTheRawHeaderBlockOnStderr) {
  const auto result = RunCli({"fetch", "--show-headers", Url(market::kPagePath)}, home_);
  EXPECT_EQ(result.exit_code, 0);
  // rfind with position 0 can only match at index 0, so this checks that stderr begins with the
  // status line.
  EXPECT_EQ(result.err.rfind("HTTP/1.1 200", 0), 0u) << result.err;
  EXPECT_NE(result.err.find("Content-Length: "), std::string::npos);
}

TEST_F(CliFetchTest, SendsMethodBodyHeadersAndCookieAsGiven) {
  const auto result = RunCli({"fetch", Url("/echo"), "--method", "POST", "--data", "a=1&b=2",
                              "--header", "X-Trace: 7", "--cookie", "k=v"},
                             home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const auto recorded = market_.Recorded();
  // Recorded holds each request the server received; exactly one means the CLI sent it once.
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].method, "POST");
  EXPECT_EQ(recorded[0].body, "a=1&b=2");
  // Searching with CR LF on both sides matches a whole header line, not the prefix of a longer
  // header.
  EXPECT_NE(recorded[0].head.find("\r\nX-Trace: 7\r\n"), std::string::npos);
  EXPECT_NE(recorded[0].head.find("\r\nCookie: k=v\r\n"), std::string::npos);
}

TEST_F(CliFetchTest, ComponentClientSendsItsOwnHeaderSet) {
  const auto result = RunCli({"fetch", "--component", Url("/echo")}, home_);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const auto recorded = market_.Recorded();
  ASSERT_EQ(recorded.size(), 1u);
  // The component client sends a Referrer line naming the very address it fetches.
  EXPECT_NE(recorded[0].head.find("\r\nReferrer: " + Url("/echo") + "\r\n"), std::string::npos);
}

TEST_F(CliFetchTest, KeepsCookiesInTheDataDirectoryBetweenRuns) {
  ASSERT_EQ(RunCli({"fetch", Url("/set-cookies")}, home_).exit_code, 0);
  EXPECT_TRUE(std::filesystem::exists(home_ / "options" / "cookies.txt"));
  // Clearing the record leaves only the second run's request, which must carry a Cookie header
  // from the saved cookies file.
  market_.ClearRecorded();
  ASSERT_EQ(RunCli({"fetch", Url("/echo")}, home_).exit_code, 0);
  const auto recorded = market_.Recorded();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_NE(recorded[0].head.find("\r\nCookie: "), std::string::npos) << recorded[0].head;
}

TEST_F(CliFetchTest, NamesTheReasonItGotNothing) {
  // Routes can be added after Start; this one answers 503 with no body at all.
  market_.Route("/empty-503", [](const market::Request&) {
    market::Response response;
    response.status = 503;
    response.reason = "Service Unavailable";
    return response;
  });
  market_.Route("/empty",
                [](const market::Request&) { return market::Response::Ok("", "text/html"); });
  const int closed_port = ClosedLoopbackPort();
  // Zero means no free port could be found, so the refused case could not be built.
  ASSERT_NE(closed_port, 0);
  const std::string closed = "http://127.0.0.1:" + std::to_string(closed_port) + "/";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;  // the address last
    std::string reason;
  };
  const Case cases[] = {
      {"refused",
       {"fetch", closed},
       "connection refused by 127.0.0.1:" + std::to_string(closed_port)},
      {"timed out", {"fetch", "--timeout", "1", Url(market::kStallPath)}, "timed out after 1 s"},
      {"component timed out",
       {"fetch", "--component", "--timeout", "1", Url(market::kStallPath)},
       "timed out: no progress for 1 s"},
      {"HTTP status", {"fetch", Url("/empty-503")}, "HTTP 503"},
      {"unknown host",
       {"fetch", "--timeout", "5", "http://no-such-host.invalid/"},
       "unknown host no-such-host.invalid"},
      {"a page without a body", {"fetch", Url("/empty")}, "the answer's body is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = RunCli(c.arguments, home_);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "itempack-cli: fetch: " + c.arguments.back() + ": " + c.reason + "\n");
  }
}

TEST_F(CliFetchTest, SaysOnceThatABodyCameCutShort) {
  const std::string url = Url(market::kResetPath);
  const std::string reason = "itempack-cli: fetch: " + url +
                             ": truncated: " + std::to_string(market::kResetSentBytes) + " of " +
                             std::to_string(market::kResetDeclaredBytes) + " bytes\n";
  // The page engine keeps what came, and the command still writes it.
  const auto page = RunCli({"fetch", url}, home_);
  EXPECT_EQ(page.exit_code, 0);
  EXPECT_EQ(page.out, std::string(market::kResetSentBytes, 'r'));
  EXPECT_EQ(page.err, reason);
  // The component client writes nothing and exits 1, yet reports the same single truncation line
  // as the page engine.
  const auto component = RunCli({"fetch", "--component", url}, home_);
  EXPECT_EQ(component.exit_code, 1);
  EXPECT_EQ(component.out, "");
  EXPECT_EQ(component.err, reason);
}

// No server runs here: port 1 has no listener, and each case is a network, scheme or argument
// failure.
TEST(CliFetchFailureTest, EndsWithOneLineReasonAndExitOne) {
  const app::TempFolder home;
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"closed port", {"fetch", "http://127.0.0.1:1/"}},
      {"unknown host", {"fetch", "--timeout", "5", "http://no-such-host.invalid/"}},
      {"https", {"fetch", "https://127.0.0.1:1/"}},
      {"no address", {"fetch"}},
      {"unknown option", {"fetch", "--bogus", "http://127.0.0.1:1/"}},
      {"component with headers", {"fetch", "--component", "--header", "A: b", "http://x/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = RunCli(c.arguments, home.Path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    ASSERT_FALSE(result.err.empty());
    // The first newline being the last byte means stderr is exactly one line, ending in a newline.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
}

}  // namespace
}  // namespace e2e
