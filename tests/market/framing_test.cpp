// The strict market frames pages as the marketplace varies them: odd pages in
// chunks that cut GBK characters, even ones with CR LF line ends. Either way a
// client that reads the framing right gets the plain market's page.
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "https_client.h"
#include "market/sample_market.h"
#include "strict_market_fixture.h"

namespace market {
namespace {

struct Chunks {
  bool well_formed = false;
  std::vector<std::string> data;  // without the closing empty chunk
};

// A chunked body as sent: "SIZE\r\nDATA\r\n" ... "0\r\n\r\n".
Chunks ParseChunks(std::string_view raw) {
  Chunks chunks;
  while (true) {
    const auto line_end = raw.find("\r\n");
    if (line_end == std::string_view::npos) return chunks;
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(raw.data(), raw.data() + line_end, size, 16);
    if (error != std::errc() || end != raw.data() + line_end) return chunks;
    raw.remove_prefix(line_end + 2);
    if (size == 0) {
      chunks.well_formed = raw == "\r\n";
      return chunks;
    }
    if (raw.size() < size + 2 || raw.substr(size, 2) != "\r\n") return chunks;
    chunks.data.emplace_back(raw.substr(0, size));
    raw.remove_prefix(size + 2);
  }
}

// Whether some chunk ends between the two bytes of a double-byte character.
bool CutsACharacter(const std::vector<std::string>& chunks) {
  std::string body;
  std::vector<std::size_t> ends;
  for (const std::string& chunk : chunks) ends.push_back((body += chunk).size());
  for (std::size_t at = 0; at < body.size(); at += common::CharacterLength(body, at)) {
    for (const std::size_t end : ends) {
      if (common::CharacterLength(body, at) == 2 && end == at + 1) return true;
    }
  }
  return false;
}

TEST(StrictFramingTest, PagesReachTheClientAsThePlainMarketSendsThem) {
  StrictOptions unlimited;
  unlimited.verify_after = 1000;
  net::StrictMarket strict(unlimited);
  SampleMarket plain;
  ASSERT_TRUE(strict.Started());
  ASSERT_TRUE(plain.Start());
  ASSERT_NE(plain.FindShop("shop 普通"), nullptr);
  const Server& plain_shop = *plain.FindShop("shop 普通")->server;

  struct Case {
    const char* name;
    std::string https_url;
    std::string plain_url;
    bool chunked;
  };
  const Case cases[] = {
      {"list page 1", strict.ShopHttpsUrl("shop 普通", "/search.htm?search=y"),
       plain_shop.BaseUrl() + "/search.htm?search=y", true},
      {"list page 2", strict.ShopHttpsUrl("shop 普通", "/search.htm?&pageNum=2"),
       plain_shop.BaseUrl() + "/search.htm?&pageNum=2", false},
      {"item page with an odd identifier", strict.HttpsUrl("/item.htm?id=522374163451"),
       plain.Main().BaseUrl() + "/item.htm?id=522374163451", true},
      {"item page with an even identifier", strict.HttpsUrl("/item.htm?id=522374163452"),
       plain.Main().BaseUrl() + "/item.htm?id=522374163452", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fetched expected = Fetch(c.plain_url, {});
    FetchOptions raw_options = Trusting(strict.AuthorityFile());
    raw_options.raw_body = true;
    const Fetched raw = Fetch(c.https_url, raw_options);
    const Fetched decoded = Fetch(c.https_url, Trusting(strict.AuthorityFile()));
    ASSERT_EQ(raw.result, CURLE_OK) << curl_easy_strerror(raw.result);
    ASSERT_EQ(decoded.result, CURLE_OK) << curl_easy_strerror(decoded.result);
    ASSERT_EQ(expected.status, 200);
    ASSERT_EQ(expected.body.find('\r'), std::string::npos);

    if (c.chunked) {
      EXPECT_EQ(raw.Header("Transfer-Encoding"), "chunked");
      EXPECT_EQ(raw.Header("Content-Length"), std::nullopt);
      const Chunks chunks = ParseChunks(raw.body);
      ASSERT_TRUE(chunks.well_formed) << raw.body.substr(0, 200);
      EXPECT_GE(chunks.data.size(), 3u);
      EXPECT_TRUE(CutsACharacter(chunks.data));
      EXPECT_EQ(decoded.body, expected.body);
    } else {
      EXPECT_EQ(raw.Header("Content-Length"), std::to_string(raw.body.size()));
      // As many CRs as LFs, and the CR LFs made LFs give the page: every LF has its CR.
      EXPECT_GT(std::count(raw.body.begin(), raw.body.end(), '\n'), 0);
      EXPECT_EQ(std::count(raw.body.begin(), raw.body.end(), '\r'),
                std::count(raw.body.begin(), raw.body.end(), '\n'));
      EXPECT_EQ(common::ReplaceAll(raw.body, "\r\n", "\n"), expected.body);
    }
  }
}

}  // namespace
}  // namespace market
