// The strict market's https: its certificate verifies against the authority it
// wrote, for both names it carries, and against no other authority; the same
// port still speaks plain http.
#include <string>

#include <gtest/gtest.h>

#include "https_client.h"
#include "market/pages.h"
#include "strict_market_fixture.h"

namespace market {
namespace {

using net::StrictMarketTest;

std::string PortOf(const Server& server) { return std::to_string(server.Port()); }

TEST_F(StrictMarketTest, HttpsVerifiesAgainstTheAuthorityItWroteAndNoOther) {
  const std::string port = PortOf(market_.Market().Main());
  struct Case {
    const char* name;
    std::string url;
    std::string authority;
    CURLcode result;
  };
  const Case cases[] = {
      {"127.0.0.1 (IP name)", "https://127.0.0.1:" + port + kPagePath, market_.AuthorityFile(),
       CURLE_OK},
      {"localhost (DNS name)", "https://localhost:" + port + kPagePath, market_.AuthorityFile(),
       CURLE_OK},
      {"an authority that signed nothing here", "https://127.0.0.1:" + port + kPagePath,
       market_.WrongAuthorityFile(), CURLE_PEER_FAILED_VERIFICATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fetched fetched = Fetch(c.url, Trusting(c.authority));
    EXPECT_EQ(fetched.result, c.result) << curl_easy_strerror(fetched.result);
    if (c.result == CURLE_OK) {
      EXPECT_EQ(fetched.status, 200);
      EXPECT_EQ(fetched.body, ShopPage());
    }
  }
}

TEST_F(StrictMarketTest, OnePortSpeaksHttpsAndPlainHttpAndRecordsWhich) {
  const Fetched secure = Fetch(market_.HttpsUrl(kEchoPath), Trusting(market_.AuthorityFile()));
  const Fetched plain = Fetch(market_.PlainUrl(kEchoPath), {});
  ASSERT_EQ(secure.result, CURLE_OK) << curl_easy_strerror(secure.result);
  ASSERT_EQ(plain.result, CURLE_OK) << curl_easy_strerror(plain.result);
  EXPECT_TRUE(secure.body.starts_with("GET /echo HTTP/1.1\r\n")) << secure.body;
  EXPECT_TRUE(plain.body.starts_with("GET /echo HTTP/1.1\r\n")) << plain.body;

  const auto recorded = market_.Market().Main().Recorded();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_TRUE(recorded[0].over_tls);
  EXPECT_FALSE(recorded[1].over_tls);
}

}  // namespace
}  // namespace market
