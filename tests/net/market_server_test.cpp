// The market's own HTTP handling, driven over a raw socket.
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "market/connection.h"
#include "market/fault_routes.h"
#include "market/pages.h"
#include "market/server.h"

namespace market {
namespace {

// A client socket to the market; every read gives up after a few seconds so a
// broken server cannot hang the test.
class RawClient {
 public:
  // Sets a 5 second receive limit before connecting, so every later recv waits at most that long;
  // connected_ records only whether connect returned 0.
  explicit RawClient(std::uint16_t port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    timeval limit{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return connected_; }
  void Send(std::string_view bytes) {
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE; the
    // ASSERT inside this void member returns from Send only.
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  // Reads until `marker` has arrived (or the peer closed, or the read limit passed).
  std::string ReadUntil(std::string_view marker) {
    // received_ keeps everything read on earlier calls, so a marker that has already arrived
    // returns at once, and the result always includes the earlier bytes.
    while (received_.find(marker) == std::string::npos) {
      char chunk[4096];
      const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
      // 0 means the peer closed and a negative value means an error or the receive limit; either
      // ends the wait.
      if (got <= 0) {
        break;
      }
      received_.append(chunk, static_cast<std::size_t>(got));
    }
    return received_;
  }
  // Everything until the peer closes; the bool says whether it did close.
  std::pair<std::string, bool> ReadToEnd() {
    while (true) {
      char chunk[4096];
      const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
      if (got <= 0) {
        // The flag is true only for an orderly close (recv returned 0); a timeout or error returns
        // false.
        return {received_, got == 0};
      }
      received_.append(chunk, static_cast<std::size_t>(got));
    }
  }

 private:
  int fd_;
  bool connected_ = false;
  std::string received_;
};

// Each test gets a fresh server with both page and fault routes, started before the test body
// runs.
class MarketServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddPageRoutes(server_);
    AddFaultRoutes(server_);
    ASSERT_TRUE(server_.Start());
  }
  Server server_;
};

// Sends two pipelined requests in one write; the read ends at the 404 page, which is only answered
// after the first request.
TEST_F(MarketServerTest, KeepsAliveAndRecordsEachRequestAsSent) {
  RawClient client(server_.Port());
  ASSERT_TRUE(client.Connected());
  // Mixed-case names and a padded value check that headers are recorded as sent, with the value
  // trimmed: "x-a:  1 " is kept as "1".
  const std::string first = "GET /echo?x=1 HTTP/1.1\r\nHost: h\r\nX-B: 2\r\nx-a:  1 \r\n\r\n";
  const std::string second = "POST /nowhere HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc";
  client.Send(first + second);
  const std::string answers = client.ReadUntil("404 Not Found</h1>");

  EXPECT_TRUE(answers.starts_with("HTTP/1.1 200 OK\r\n"));
  // The echo answer carries the first request's raw bytes right after its own header block.
  EXPECT_NE(answers.find("\r\n\r\n" + first), std::string::npos) << answers;
  EXPECT_NE(answers.find("HTTP/1.1 404 Not Found\r\n"), std::string::npos) << answers;
  const auto recorded = server_.Recorded();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].head, first);
  EXPECT_EQ(recorded[0].target, "/echo?x=1");
  EXPECT_EQ(recorded[0].headers,
            (std::vector<HeaderLine>{{"Host", "h"}, {"X-B", "2"}, {"x-a", "1"}}));
  EXPECT_EQ(recorded[1].method, "POST");
  EXPECT_EQ(recorded[1].body, "abc");
}

// The server must send 100 Continue before any body bytes are sent; the body follows only after
// that line is read.
TEST_F(MarketServerTest, AnswersExpectContinueBeforeTheBody) {
  RawClient client(server_.Port());
  client.Send("POST /echo HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n");
  EXPECT_EQ(client.ReadUntil("\r\n\r\n"), "HTTP/1.1 100 Continue\r\n\r\n");
  client.Send("body");
  // The received text still starts with the 100 Continue, so only its end is checked.
  EXPECT_TRUE(client.ReadUntil("\r\n\r\nbody").ends_with("\r\n\r\nbody"));
}

TEST_F(MarketServerTest, RefusesWhatItWillNotRead) {
  struct Case {
    const char* name;
    std::string request;
    const char* status_line;
  };
  const Case cases[] = {
      {"header block too large",
       "GET / HTTP/1.1\r\nX: " + std::string(Connection::kMaxHeadBytes, 'x') + "\r\n\r\n",
       "HTTP/1.1 431 "},
      {"body too large",
       "POST / HTTP/1.1\r\nContent-Length: " + std::to_string(Connection::kMaxBodyBytes + 1) +
           "\r\n\r\n",
       "HTTP/1.1 413 "},
      {"malformed length", "POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", "HTTP/1.1 400 "},
      {"not a request line", "HELLO\r\n\r\n", "HTTP/1.1 400 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(server_.Port());
    client.Send(c.request);
    const auto [answer, closed] = client.ReadToEnd();
    EXPECT_TRUE(answer.starts_with(c.status_line)) << answer;
    EXPECT_TRUE(closed);
  }
  // Refused requests are never recorded, so no route sees them.
  EXPECT_TRUE(server_.Recorded().empty());
}

TEST_F(MarketServerTest, StopEndsStalledAndSlowAnswersAtOnce) {
  RawClient stalled(server_.Port());
  RawClient slow(server_.Port());
  stalled.Send("GET /stall HTTP/1.1\r\n\r\n");
  slow.Send("GET /slow?ms=10000 HTTP/1.1\r\n\r\n");
  // Connections are accepted in order: once a later one is answered, these two are
  // in the hands of their own threads (reading, stalling or waiting).
  RawClient probe(server_.Port());
  probe.Send("GET /echo HTTP/1.1\r\nConnection: close\r\n\r\n");
  probe.ReadToEnd();

  const auto start = std::chrono::steady_clock::now();
  server_.Stop();
  // Stop must return well before the 10000 ms the slow route asked for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Both connections get no bytes and an orderly close rather than a timeout.
  EXPECT_EQ(stalled.ReadToEnd(), std::make_pair(std::string(), true));
  EXPECT_EQ(slow.ReadToEnd(), std::make_pair(std::string(), true));
}

}  // namespace
}  // namespace market
