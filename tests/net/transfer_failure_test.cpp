// The libcurl codes the market cannot bring about (certificates, proxies), each
// read as its kind of failure.
#include "net/transfer_failure.h"

#include <memory>

#include <gtest/gtest.h>

#include "net/transfer.h"

namespace net {
namespace {

// Lets unique_ptr free the easy handle with curl_easy_cleanup on every exit from the test.
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// Each case fills a transfer outcome by hand and expects TransferFailure to turn it into the
// matching kind and text.
TEST(TransferFailureTest, ReadsLibcurlCodesAsKinds) {
  struct Case {
    const char* name;
    CURLcode code;
    const char* error_text;
    const char* proxy;
    FetchFailure failure;
  };
  // With an empty error text, the handshake case expects libcurl's own description of the code.
  // With a proxy set, the name and connection cases report the proxy rather than the target.
  const Case cases[] = {
      {"certificate not trusted",
       CURLE_PEER_FAILED_VERIFICATION,
       "unable to get local issuer",
       "",
       {FetchFailureKind::kTls, 0, "TLS failure: unable to get local issuer"}},
      {"handshake",
       CURLE_SSL_CONNECT_ERROR,
       "",
       "",
       {FetchFailureKind::kTls, 0,
        std::string("TLS failure: ") + curl_easy_strerror(CURLE_SSL_CONNECT_ERROR)}},
      {"proxy name",
       CURLE_COULDNT_RESOLVE_PROXY,
       "",
       "proxy.invalid:8080",
       {FetchFailureKind::kUnknownHost, 0, "unknown proxy host proxy.invalid:8080"}},
      {"proxy refuses",
       CURLE_COULDNT_CONNECT,
       "",
       "127.0.0.1:9",
       {FetchFailureKind::kRefused, 0, "connection refused by proxy 127.0.0.1:9"}},
      {"cut short without a declared length",
       CURLE_PARTIAL_FILE,
       "transfer closed with outstanding read data remaining",
       "",
       {FetchFailureKind::kTruncated, 0,
        "truncated: transfer closed with outstanding read data remaining"}},
      {"anything else",
       CURLE_RECV_ERROR,
       "Connection reset by peer",
       "",
       {FetchFailureKind::kOther, 0, "Connection reset by peer"}},
  };
  // One easy handle serves all cases; the handle's own state is not set by the test.
  const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  ASSERT_NE(easy, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferOutcome outcome;
    outcome.code = c.code;
    outcome.error_text = c.error_text;
    EXPECT_EQ(
        TransferFailure(easy.get(), outcome, {.seconds = 90, .per_phase = false, .proxy = c.proxy}),
        c.failure);
  }
  // The body's limit ended the transfer: libcurl only saw the write refused.
  TransferOutcome outcome;
  // A refused write together with too_large is read as an over-limit body, and its text names
  // max_body_bytes.
  outcome.code = CURLE_WRITE_ERROR;
  outcome.too_large = true;
  EXPECT_EQ(TransferFailure(easy.get(), outcome,
                            {.seconds = 90, .per_phase = false, .max_body_bytes = 100}),
            (FetchFailure{FetchFailureKind::kTooLarge, 0, "too large: more than 100 bytes"}));
}

}  // namespace
}  // namespace net
