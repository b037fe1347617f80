// Bad input and broken answers: each gives its defined result, and no call holds
// its caller much past its deadline.
#include <chrono>
#include <functional>
#include <future>
#include <stop_token>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "market/fault_routes.h"
#include "market_fixture.h"
#include "net/body_limits.h"
#include "net/component_fetch.h"
#include "net/fetch_page.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// A bound, not a timing: far above any deadline plus scheduling noise.
constexpr auto kSlack = std::chrono::seconds(5);

// The reason an engine gives; a null text stands for any text that is not empty.
struct Reason {
  FetchFailureKind kind;
  const char* text;
};

// One address tried through FetchPage and, when component_too is set, through ComponentFetch as
// well. The method is empty for the default. reaches_market says whether the market records a
// request.
struct FailureCase {
  const char* name;
  // {BASE} is "http://127.0.0.1:PORT", {CLOSED} "http://" + {CLOSED_PEER}, a closed port
  const char* address;
  const char* method;
  int timeout_seconds;
  bool reaches_market;
  bool component_too;  // the same address fails in ComponentFetch as well
  Reason page;
  Reason component;
};

// Stands for an input that fails before anything is sent; only the kOther kind and some non-empty
// text are checked.
constexpr Reason kNotSent{FetchFailureKind::kOther, nullptr};

// The stall case is the only one that reaches the market. Its two engines word the timeout
// differently, and the cases without component_too leave their component reason empty.
constexpr FailureCase kFailureCases[] = {
    {"closed loopback port",
     "{CLOSED}/echo",
     "",
     2,
     false,
     true,
     {FetchFailureKind::kRefused, "connection refused by {CLOSED_PEER}"},
     {FetchFailureKind::kRefused, "connection refused by {CLOSED_PEER}"}},
    {"unknown host",
     "http://no-such-host.invalid/",
     "",
     2,
     false,
     true,
     {FetchFailureKind::kUnknownHost, "unknown host no-such-host.invalid"},
     {FetchFailureKind::kUnknownHost, "unknown host no-such-host.invalid"}},
    {"address without a host", "http:///echo", "", 2, false, false, kNotSent, {}},
    {"empty address", "", "", 2, false, true, kNotSent, kNotSent},
    {"ftp is not supported",
     "ftp://127.0.0.1/echo",
     "",
     2,
     false,
     true,
     kNotSent,
     {FetchFailureKind::kOther, nullptr}},
    {"port out of range", "http://127.0.0.1:70000/echo", "", 2, false, true, kNotSent, kNotSent},
    {"line break in the address", "{BASE}/echo\r\nX-Injected: 1", "", 2, false, true, kNotSent,
     kNotSent},
    {"unsupported method sends nothing",
     "{BASE}/echo",
     "PUT",
     2,
     false,
     false,
     {FetchFailureKind::kOther, "the method is neither GET nor POST"},
     {}},
    {"stall past the deadline",
     "{BASE}/stall",
     "",
     1,
     true,
     true,
     {FetchFailureKind::kTimedOut, "timed out after 1 s"},
     {FetchFailureKind::kTimedOut, "timed out: no progress for 1 s"}},
};

class FetchFailureTest : public MarketTest {
 protected:
  std::string Expand(std::string_view address) {
    std::string text = common::ReplaceAll(address, "{BASE}", market_.BaseUrl());
    text = common::ReplaceAll(text, "{CLOSED}", "http://{CLOSED_PEER}");
    if (text.find("{CLOSED_PEER}") != std::string::npos) {
      text = common::ReplaceAll(text, "{CLOSED_PEER}", ClosedPeer());
    }
    return text;
  }

  // The failure text is printed when the kind differs. The expected text is expanded too, because
  // it may contain {CLOSED_PEER}.
  void ExpectReason(const FetchFailure& failure, const Reason& reason) {
    EXPECT_EQ(failure.kind, reason.kind) << failure.text;
    if (reason.text != nullptr) {
      EXPECT_EQ(failure.text, Expand(reason.text));
    } else {
      EXPECT_NE(failure.text, "");
    }
  }

 private:
  // "127.0.0.1:PORT" of a port nobody listens on, the same one for the whole test.
  const std::string& ClosedPeer() {
    // Starts a server only to learn a free port and stops it again, so nothing listens there. The
    // result is cached, so the address and the reason text use the same port.
    if (closed_peer_.empty()) {
      market::Server closed;
      EXPECT_TRUE(closed.Start());
      closed_peer_ = "127.0.0.1:" + std::to_string(closed.Port());
      closed.Stop();
    }
    return closed_peer_;
  }

  std::string closed_peer_;
};

// For every case, the call returns an empty body within its timeout plus slack, leaves both output
// strings untouched, and records one request only when the case reaches the market.
TEST_F(FetchFailureTest, FailuresGiveEmptyBytesAndLeaveOutArgumentsAlone) {
  for (const auto& c : kFailureCases) {
    SCOPED_TRACE(c.name);
    market_.ClearRecorded();
    const std::string address = Expand(c.address);
    // The "untouched" values show that a failing call never writes the cookie or header output
    // arguments.
    std::string cookies = "untouched";
    std::string headers = "untouched";
    const auto start = Clock::now();
    const std::string body = FetchPage(address, {.method = c.method,
                                                 .returned_cookies = &cookies,
                                                 .timeout_seconds = c.timeout_seconds,
                                                 .returned_headers = &headers});
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(c.timeout_seconds) + kSlack);
    EXPECT_EQ(body, "");
    EXPECT_EQ(cookies, "untouched");
    EXPECT_EQ(headers, "untouched");
    EXPECT_EQ(market_.Recorded().size(), c.reaches_market ? 1u : 0u);
  }
}

TEST_F(FetchFailureTest, ComponentFetchFailuresGiveEmptyBytes) {
  for (const auto& c : kFailureCases) {
    // Cases such as a host-less address or PUT have no ComponentFetch counterpart.
    if (!c.component_too) {
      continue;
    }
    SCOPED_TRACE(c.name);
    std::string cookies = "untouched";
    const auto start = Clock::now();
    const std::string body = ComponentFetch(
        Expand(c.address), {.returned_cookies = &cookies, .timeout_seconds = c.timeout_seconds});
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(c.timeout_seconds) + kSlack);
    EXPECT_EQ(body, "");
    EXPECT_EQ(cookies, "untouched");
  }
}

// Every failure has an empty body and a reason matching the case. The component reason is checked
// only where the case has one.
TEST_F(FetchFailureTest, FailuresSayWhy) {
  for (const auto& c : kFailureCases) {
    SCOPED_TRACE(c.name);
    const std::string address = Expand(c.address);
    const FetchResult page =
        FetchPageResult(address, {.method = c.method, .timeout_seconds = c.timeout_seconds});
    EXPECT_EQ(page.body, "");
    EXPECT_FALSE(page.Ok());
    ExpectReason(page.failure, c.page);
    if (c.component_too) {
      SCOPED_TRACE("ComponentFetch");
      const FetchResult component =
          ComponentFetchResult(address, {.timeout_seconds = c.timeout_seconds});
      EXPECT_EQ(component.body, "");
      ExpectReason(component.failure, c.component);
    }
  }
}

// An HTTP error status is a kHttpStatus failure that carries the code, yet its body is kept, and
// FetchPage returns that same body. A self-redirect ends as too many redirects, with status 0.
TEST_F(FetchFailureTest, AnswersSayTheirStatusAndKeepTheirBody) {
  market_.Route("/loop",
                [](const market::Request&) { return market::Response::Redirect("/loop"); });
  market_.Route("/empty-503", [](const market::Request&) {
    market::Response response;
    response.status = 503;
    response.reason = "Service Unavailable";
    return response;
  });
  struct StatusCase {
    const char* name;
    const char* path;
    FetchFailure failure;
  };
  const StatusCase cases[] = {
      {"a page", "/echo", {}},
      {"a redirect to a page", market::kRedirectPath, {}},
      {"an error page", market::kMissingPath, {FetchFailureKind::kHttpStatus, 404, "HTTP 404"}},
      {"an error without a body", "/empty-503", {FetchFailureKind::kHttpStatus, 503, "HTTP 503"}},
      {"a redirect to itself",
       "/loop",
       {FetchFailureKind::kTooManyRedirects, 0, "too many redirects"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FetchResult page = FetchPageResult(Url(c.path));
    // A redirect that ends on a page succeeds with no failure, as a plain page does.
    EXPECT_EQ(page.failure, c.failure);
    EXPECT_EQ(page.Ok(), c.failure.kind == FetchFailureKind::kNone);
    // The body of the result form equals what the plain call returns, error pages included.
    EXPECT_EQ(page.body, FetchPage(Url(c.path)));

    const FetchResult component = ComponentFetchResult(Url(c.path));
    EXPECT_EQ(component.failure, c.failure);
    EXPECT_EQ(component.body, ComponentFetch(Url(c.path)));
  }
  // The error page is there to be read.
  EXPECT_NE(FetchPageResult(Url(market::kMissingPath)).body.find("Error 404"), std::string::npos);
}

// The body is cut off partway by a reset.
TEST_F(FetchFailureTest, AResetInTheMiddleOfTheBodyGivesWhatCameBefore) {
  std::string headers;
  // FetchPage keeps the bytes that arrived and still returns the headers with the declared length.
  const std::string body = FetchPage(Url(market::kResetPath), {.returned_headers = &headers});
  EXPECT_EQ(body, std::string(market::kResetSentBytes, 'r'));
  EXPECT_NE(headers.find("Content-Length: " + std::to_string(market::kResetDeclaredBytes)),
            std::string::npos);

  // The component's receive fails as a whole.
  EXPECT_EQ(ComponentFetch(Url(market::kResetPath)), "");

  // Both say how much of the body came.
  const FetchFailure truncated{FetchFailureKind::kTruncated, 0,
                               "truncated: " + std::to_string(market::kResetSentBytes) + " of " +
                                   std::to_string(market::kResetDeclaredBytes) + " bytes"};
  const FetchResult page = FetchPageResult(Url(market::kResetPath));
  EXPECT_EQ(page.body, body);
  // The page engine's truncated failure keeps the partial body, while the component engine's comes
  // with an empty one.
  EXPECT_EQ(page.failure, truncated);
  const FetchResult component = ComponentFetchResult(Url(market::kResetPath));
  EXPECT_EQ(component.body, "");
  EXPECT_EQ(component.failure, truncated);
}

// A limit equal to the body's size lets the whole body through.
TEST_F(FetchFailureTest, ABodyAtItsLimitComesBackWhole) {
  const std::string body =
      FetchPage(Url(market::kLargeBodyPath), {.max_body_bytes = market::kLargeBodyBytes});
  ASSERT_EQ(body.size(), market::kLargeBodyBytes);
  const std::string pattern = "0123456789abcdefghijklmnopqrstuvwxyz\n";
  EXPECT_EQ(body.compare(0, pattern.size(), pattern), 0);
  const std::size_t last = market::kLargeBodyBytes - 1;
  // The body repeats the 37-byte pattern, so the last byte is found through last modulo 37.
  EXPECT_EQ(body[last], pattern[last % pattern.size()]);
}

// Each engine with the limit it is given, or its own when given none (0).
FetchResult FetchWith(bool component, const std::string& url, std::size_t max_body_bytes) {
  // A limit of 0 leaves each engine at its own default.
  return component ? ComponentFetchResult(url, {.max_body_bytes = max_body_bytes})
                   : FetchPageResult(url, {.max_body_bytes = max_body_bytes});
}

// Each engine, with a declared length or with chunks, fails empty one byte over its limit and
// returns the body whole at exactly the limit.
TEST_F(FetchFailureTest, ABodyPastItsLimitFailsEmpty) {
  constexpr std::size_t kBodyBytes = 5000;
  const std::string body(kBodyBytes, 'b');
  // Without a declared length only the bytes as they come show the body too large.
  market_.Route("/chunked", [&body](const market::Request&) {
    market::Response response = market::Response::Ok(body, "text/plain");
    response.chunk_sizes = {1000, 1000, 1000, 1000};
    return response;
  });
  market_.Route("/sized", [&body](const market::Request&) {
    return market::Response::Ok(body, "text/plain");
  });
  struct LimitCase {
    const char* name;
    const char* path;
    std::size_t limit;
    std::size_t engine_limit;  // the limit that applies, the engine's own for 0
    bool component;
  };
  // With a limit of 1, the chunked body fails on its first chunk. A limit of 0 falls back to
  // kMaxPageBytes or kMaxImageBytes, and the large body exceeds both.
  const LimitCase cases[] = {
      {"declared length over the limit", "/sized", kBodyBytes - 1, kBodyBytes - 1, false},
      {"chunks over the limit", "/chunked", kBodyBytes - 1, kBodyBytes - 1, false},
      {"a page over the page limit", market::kLargeBodyPath, 0, kMaxPageBytes, false},
      {"component: declared length", "/sized", kBodyBytes - 1, kBodyBytes - 1, true},
      {"component: chunks", "/chunked", 1, 1, true},
      {"component: a body over the image limit", market::kLargeBodyPath, 0, kMaxImageBytes, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FetchResult result = FetchWith(c.component, Url(c.path), c.limit);
    EXPECT_EQ(result.body, "");
    EXPECT_EQ(result.failure,
              (FetchFailure{FetchFailureKind::kTooLarge, 0,
                            "too large: more than " + std::to_string(c.engine_limit) + " bytes"}));
  }
  // At the limit the same bodies come whole, whichever way they come.
  for (const bool component : {false, true}) {
    for (const char* path : {"/sized", "/chunked"}) {
      SCOPED_TRACE(path);
      const FetchResult result = FetchWith(component, Url(path), kBodyBytes);
      EXPECT_TRUE(result.Ok()) << result.failure.text;
      EXPECT_EQ(result.body, body);
    }
  }
}

TEST_F(FetchFailureTest, ATrickleEndsAtTheDeadline) {
  // Every byte comes well within the component's limit on a stretch without
  // progress; the whole body would take 20 s.
  const std::string url = Url(std::string(market::kTricklePath) + "?every=200");
  // The page engine's timeout_seconds and the component engine's deadline_seconds both cover the
  // whole call, so each gives "timed out after 1 s". This differs from the stall case, where the
  // component engine reports no progress.
  const FetchResult page = FetchPageResult(url, {.timeout_seconds = 1});
  EXPECT_EQ(page.body, "");
  EXPECT_EQ(page.failure, (FetchFailure{FetchFailureKind::kTimedOut, 0, "timed out after 1 s"}));
  const FetchResult component = ComponentFetchResult(url, {.deadline_seconds = 1});
  EXPECT_EQ(component.body, "");
  EXPECT_EQ(component.failure,
            (FetchFailure{FetchFailureKind::kTimedOut, 0, "timed out after 1 s"}));
}

// The route fulfils a promise once the request arrives. A second thread then requests a stop, and
// each engine must return kAborted at once instead of waiting.
TEST_F(FetchFailureTest, AStopAbortsAStalledCallAtOnce) {
  std::promise<void> arrived;
  market_.Route("/hold", [&arrived](const market::Request&) {
    // Runs once for each engine's request. A promise can be fulfilled only once, which is why
    // arrived is replaced before each engine.
    arrived.set_value();
    market::Response response;
    response.stall = true;
    return response;
  });
  struct Engine {
    const char* name;
    std::function<FetchResult(const std::string&, std::stop_token)> fetch;
  };
  const Engine engines[] = {
      {"FetchPage",
       [](const std::string& url, std::stop_token stop) {
         return FetchPageResult(url, {.stop = std::move(stop)});
       }},
      {"ComponentFetch",
       [](const std::string& url, std::stop_token stop) {
         return ComponentFetchResult(url, {.stop = std::move(stop)});
       }},
  };
  for (const auto& engine : engines) {
    SCOPED_TRACE(engine.name);
    // A fresh promise for this engine, since the previous one was already fulfilled.
    arrived = {};
    std::stop_source stop;
    // The thread captures arrived and stop by reference. join below ends it before the next
    // iteration replaces them.
    std::thread stopper([&] {
      arrived.get_future().wait();
      stop.request_stop();
    });
    const auto start = Clock::now();
    const FetchResult result = engine.fetch(Url("/hold"), stop.get_token());
    stopper.join();
    // Both engines would otherwise wait 90 and 15 seconds.
    EXPECT_LT(Clock::now() - start, kSlack);
    EXPECT_EQ(result.body, "");
    // A stop gives an empty body and a failure of kind kAborted with the text "stopped".
    EXPECT_EQ(result.failure, (FetchFailure{FetchFailureKind::kAborted, 0, "stopped"}));
  }
}

}  // namespace
}  // namespace net
