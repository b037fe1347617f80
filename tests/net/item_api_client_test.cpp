// The item request: the route a key chooses, the signed gateway address, and
// what goes on the wire to the market.
#include "net/item_api_client.h"

#include <algorithm>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/digest.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "item_service_fixture.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/server.h"
#include "net/gateway_address.h"

using namespace common::literals;

namespace net {
namespace {

constexpr const char* kKey = "12345678";
constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";
constexpr const char* kItemId = "522374163451";
// MD5 of kItemId + kSecret, and the gateway signature for kKey, kSecret, kItemId
// at kFixedTime, worked out apart from this code.
constexpr const char* kProxyForm = "_id=522374163451&m=aa6351554c8c02d52c599b4ea99eb0ac";
constexpr const char* kItemQueryAddress =
    "http://gw.example/router/rest?app_key=12345678&fields=prop_img.url,prop_img.properties,"
    "item_img.url,desc,title,cid,price,num,post_fee,input_str,input_pids,seller_cids,props,"
    "input_pids,input_str,property_alias,sku,outer_id,approve_status,has_discount,has_invoice,"
    "has_warranty,has_showcase,valid_thru,list_time,modified,delist_time,postage_id,location,"
    "freight_payer,post_fee,express_fee,ems_fee,has_warranty,item_weight,item_size,features,"
    "food_security,wireless_desc &format=xml&method=taobao.item.get&num_iid=522374163451"
    "&sign_method=md5&timestamp=2015-04-03 09:05:07&v=2.0&sign=CD11E2A30DCD7C28F060025ABC2DBE9E";
constexpr common::LocalDateTime kFixedTime{2015, 4, 3, 9, 5, 7, 0};

const ItemServiceHosts kHosts{"gw.example", "proxy-a.example:81", "10.0.0.2:8080"};

class FixedClock final : public common::Clock {
 public:
  common::LocalDateTime Now() const override { return kFixedTime; }
  common::LocalDateTime BeijingNow() const override { return kFixedTime; }
};

// Every test here reads the clock at kFixedTime.
class FixedClockScope {
 public:
  FixedClockScope() { common::Clock::Install(std::make_shared<FixedClock>()); }
  ~FixedClockScope() { common::Clock::Install(nullptr); }
  FixedClockScope(const FixedClockScope&) = delete;
  FixedClockScope& operator=(const FixedClockScope&) = delete;
};

// The "name=value" pairs before "&sign=", and the sign value.
struct SignedQuery {
  std::vector<std::string> pairs;
  std::string sign;
};

SignedQuery SplitAddress(std::string_view address) {
  SignedQuery query;
  std::string_view rest = address.substr(address.find('?') + 1);
  const auto sign_at = rest.rfind("&sign=");
  query.sign = rest.substr(sign_at + 6);
  rest = rest.substr(0, sign_at);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    query.pairs.emplace_back(rest.substr(0, amp));
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
  }
  return query;
}

// The secret, every name and value in the address's order, the secret.
std::string RecomputedSign(const SignedQuery& query, std::string_view secret) {
  std::string text(secret);
  for (const std::string& pair : query.pairs) {
    const auto eq = pair.find('=');
    text += pair.substr(0, eq) + pair.substr(eq + 1);
  }
  return common::Md5HexUpper(text + std::string(secret));
}

bool IsUpperHex32(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
         });
}

TEST(ItemRequestTest, TheKeysLastTwoCharactersChooseTheRoute) {
  const FixedClockScope clock;
  const std::string proxy_a = "http://proxy-a.example:81/item_get";
  const std::string proxy_b = "http://10.0.0.2:8080/office/outUserDelegate/outService4getItem.run";
  struct Case {
    const char* name;
    const char* key;
    std::string proxy_address;  // empty: the gateway
  };
  const Case cases[] = {
      {"99 goes to proxy A", "12345699", proxy_a},
      {"88 goes to proxy B", "12345688", proxy_b},
      {"98 goes to the gateway", "12345698", ""},
      {"89 goes to the gateway", "12345689", ""},
      {"99 elsewhere in the key goes to the gateway", "99123456", ""},
      {"a two-character key is its own tail", "99", proxy_a},
      {"a one-character key goes to the gateway", "9", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ItemRequest request = BuildItemRequest(kItemId, c.key, kSecret, kHosts);
    if (c.proxy_address.empty()) {
      EXPECT_EQ(request.method, "GET");
      EXPECT_TRUE(request.address.starts_with(
          std::string("http://gw.example/router/rest?app_key=") + c.key + "&fields="))
          << request.address;
      EXPECT_EQ(request.body, "");
    } else {
      EXPECT_EQ(request, (ItemRequest{c.proxy_address, "POST", kProxyForm}));
    }
  }
}

TEST(ItemRequestTest, HostsWithHttpsInFrontAreCalledOverHttps) {
  const FixedClockScope clock;
  const ItemServiceHosts hosts{"https://gw.example", "https://proxy-a.example:81",
                               "HTTPS://10.0.0.2:8080"};
  struct Case {
    const char* key;
    const char* address_start;
  };
  const Case cases[] = {
      {"12345699", "https://proxy-a.example:81/item_get"},
      {"12345688", "https://10.0.0.2:8080/office/outUserDelegate/outService4getItem.run"},
      {kKey, "https://gw.example/router/rest?app_key=12345678&fields="},
  };
  for (const Case& c : cases) {
    const ItemRequest request = BuildItemRequest(kItemId, c.key, kSecret, hosts);
    EXPECT_TRUE(request.address.starts_with(c.address_start)) << request.address;
  }
  // The scheme is no part of the signed text.
  const std::string address = BuildItemRequest(kItemId, kKey, kSecret, hosts).address;
  EXPECT_EQ(
      address.substr(address.find('?')),
      std::string_view(kItemQueryAddress).substr(std::string_view(kItemQueryAddress).find('?')));
}

TEST(ItemRequestTest, TheItemQueryAddressIsSignedAndUnencoded) {
  const FixedClockScope clock;
  const ItemRequest request = BuildItemRequest(kItemId, kKey, kSecret, kHosts);
  EXPECT_EQ(request.address, kItemQueryAddress);
  EXPECT_EQ(request.method, "GET");
  // The same signature from the address alone: the blanks of the field list and
  // of the timestamp are part of the signed text.
  const SignedQuery query = SplitAddress(request.address);
  EXPECT_EQ(RecomputedSign(query, kSecret), query.sign);
}

TEST(GatewayAddressTest, TimestampHasTwoDigitsBelowTheYear) {
  struct Case {
    common::LocalDateTime time;
    const char* text;
  };
  const Case cases[] = {
      {{2015, 4, 3, 9, 5, 7, 0}, "2015-04-03 09:05:07"},
      {{2015, 12, 31, 23, 59, 58, 999}, "2015-12-31 23:59:58"},
      {{2016, 1, 1, 0, 0, 0, 0}, "2016-01-01 00:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GatewayTimestamp(c.time), c.text);
  }
}

TEST(GatewayAddressTest, ParametersAreSortedFilteredAndSigned) {
  const FixedClockScope clock;
  const std::string t = "timestamp=2015-04-03 09:05:07";
  struct Case {
    const char* name;
    const char* session;
    const char* format;
    const char* sign_method;
    std::vector<ApiParameter> parameters;
    std::vector<std::string> pairs;
  };
  const Case cases[] = {
      {"empty format and sign method default to xml and md5",
       "",
       "",
       "",
       {},
       {"app_key=12345678", "format=xml", "method=m.x", "sign_method=md5", t, "v=2.0"}},
      {"a session key is sent",
       "s1",
       "json",
       "md5",
       {},
       {"app_key=12345678", "format=json", "method=m.x", "session=s1", "sign_method=md5", t,
        "v=2.0"}},
      {"another sign method is sent while the signature stays MD5",
       "",
       "xml",
       "hmac",
       {},
       {"app_key=12345678", "format=xml", "method=m.x", "sign_method=hmac", t, "v=2.0"}},
      {"entries with an empty name or value are left out",
       "",
       "xml",
       "md5",
       {{"", "lost"}, {"empty", ""}, {"q", "kept"}},
       {"app_key=12345678", "format=xml", "method=m.x", "q=kept", "sign_method=md5", t, "v=2.0"}},
      {"names sort in byte order",
       "",
       "xml",
       "md5",
       {{"b", "1"}, {"B", "2"}, {"ab", "3"}, {"a_b", "4"}},
       {"B=2", "a_b=4", "ab=3", "app_key=12345678", "b=1", "format=xml", "method=m.x",
        "sign_method=md5", t, "v=2.0"}},
      // The exchange sort swaps equal names past each other here; a stable sort would not.
      {"equal names come out in exchange-sort order",
       "",
       "xml",
       "md5",
       {{"x", "1"}, {"x", "2"}},
       {"app_key=12345678", "format=xml", "method=m.x", "sign_method=md5", t, "v=2.0", "x=2",
        "x=1"}},
      {"GBK values go unencoded",
       "",
       "xml",
       "md5",
       {{"q", "连衣裙 女"_gbk}},
       {"app_key=12345678", "format=xml", "method=m.x", "q=" + "连衣裙 女"_gbk, "sign_method=md5",
        t, "v=2.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string address = BuildGatewayAddress(kKey, kSecret, c.session, c.format,
                                                    c.sign_method, "m.x", c.parameters, "gw:8");
    ASSERT_TRUE(address.starts_with("http://gw:8/router/rest?")) << address;
    const SignedQuery query = SplitAddress(address);
    EXPECT_EQ(query.pairs, c.pairs);
    EXPECT_TRUE(IsUpperHex32(query.sign)) << query.sign;
    EXPECT_EQ(RecomputedSign(query, kSecret), query.sign);
  }
}

TEST(GatewayAddressTest, EmptyKeyOrSecretGivesTheEmptyAddress) {
  EXPECT_EQ(BuildGatewayAddress("", kSecret, "", "", "", "m.x", {{"a", "1"}}, "gw"), "");
  EXPECT_EQ(BuildGatewayAddress(kKey, "", "", "", "", "m.x", {{"a", "1"}}, "gw"), "");
}

using ItemApiClientWireTest = ItemServiceTest;

constexpr const char* kUserAgent = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr const char* kAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
    "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
    "application/msword, */*";
constexpr const char* kLanguage = "Accept-Language: zh-cn";

TEST_F(ItemApiClientWireTest, ProxyRouteSendsOnePostWithTheForm) {
  struct Case {
    const char* key;
    const char* secret;
    const char* path;
  };
  const Case cases[] = {{market::kProxyAKey, market::kProxyASecret, market::kProxyAPath},
                        {market::kProxyBKey, market::kProxyBSecret, market::kProxyBPath}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    market_.ClearRecorded();
    const std::string answer = ItemApiClient(kItemId, c.key, c.secret, Hosts());
    EXPECT_TRUE(answer.find("<num_iid>522374163451</num_iid>") != std::string::npos) << answer;

    const market::Request request = OnlyRequest();
    const std::string body =
        "_id=522374163451&m=" + common::Md5Hex(std::string(kItemId) + c.secret);
    EXPECT_EQ(HeadLines(request),
              (std::vector<std::string>{"POST " + std::string(c.path) + " HTTP/1.1", HostLine(),
                                        kUserAgent, kAccept, "Referer: " + Url(c.path), kLanguage,
                                        "Content-Type: application/x-www-form-urlencoded",
                                        "Content-Length: " + std::to_string(body.size())}));
    EXPECT_EQ(request.body, body);
  }
}

TEST_F(ItemApiClientWireTest, GatewayRouteSendsOneGetWithBlanksAsPercent20) {
  const FixedClockScope clock;
  const std::string answer =
      ItemApiClient(kItemId, market::kGatewayKey, market::kGatewaySecret, Hosts());
  EXPECT_TRUE(answer.find("<num_iid>522374163451</num_iid>") != std::string::npos) << answer;

  const std::string address =
      BuildItemRequest(kItemId, market::kGatewayKey, market::kGatewaySecret, Hosts()).address;
  const std::string target = common::ReplaceAll(address.substr(Url("").size()), " ", "%20");
  const market::Request request = OnlyRequest();
  EXPECT_EQ(HeadLines(request),
            (std::vector<std::string>{"GET " + target + " HTTP/1.1", HostLine(), kUserAgent,
                                      kAccept, "Referer: " + address, kLanguage}));
  EXPECT_NE(target.find("wireless_desc%20&format=xml"), std::string::npos);
  EXPECT_NE(target.find("&timestamp=2015-04-03%2009:05:07&"), std::string::npos);
  EXPECT_EQ(request.body, "");
}

TEST_F(ItemApiClientWireTest, NothingIsSentWithoutKeyOrSecretOnTheGatewayRoute) {
  EXPECT_EQ(ItemApiClient(kItemId, market::kGatewayKey, "", Hosts()), "");
  EXPECT_EQ(ItemApiClient(kItemId, "", market::kGatewaySecret, Hosts()), "");
  EXPECT_TRUE(market_.Recorded().empty());
}

TEST_F(ItemApiClientWireTest, AStopEndsTheRequestWithNothing) {
  std::stop_source stop;
  stop.request_stop();
  EXPECT_EQ(
      ItemApiClient(kItemId, market::kProxyAKey, market::kProxyASecret, Hosts(), stop.get_token()),
      "");
}

TEST_F(ItemApiClientWireTest, TheResultSaysWhyNoAnswerCame) {
  market::Server closed;
  ASSERT_TRUE(closed.Start());
  const std::string closed_host = "127.0.0.1:" + std::to_string(closed.Port());
  closed.Stop();
  std::stop_source stopped;
  stopped.request_stop();
  struct Case {
    const char* name;
    const char* key;
    const char* secret;
    bool gateway_closed;
    std::stop_token stop;
    FetchFailureKind kind;
    std::string text;  // empty: any text
  };
  const Case cases[] = {
      {"gateway refuses",
       market::kGatewayKey,
       market::kGatewaySecret,
       true,
       {},
       FetchFailureKind::kRefused,
       "connection refused by " + closed_host},
      {"no secret",
       market::kGatewayKey,
       "",
       false,
       {},
       FetchFailureKind::kOther,
       "nothing sent: the credential pair lacks a key or a secret"},
      {"stopped", market::kProxyAKey, market::kProxyASecret, false, stopped.get_token(),
       FetchFailureKind::kAborted, "stopped"},
      // The service's refusal is an answer: the request itself went well.
      {"error answer", "unknown-key", "secret", false, {}, FetchFailureKind::kNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemServiceHosts hosts = Hosts();
    if (c.gateway_closed) hosts.gateway_host = closed_host;
    const FetchResult result = ItemApiResult(kItemId, c.key, c.secret, hosts, c.stop);
    EXPECT_EQ(result.failure.kind, c.kind) << result.failure.text;
    if (!c.text.empty()) {
      EXPECT_EQ(result.failure.text, c.text);
    }
    EXPECT_EQ(result.body.find("<error_response>") != std::string::npos,
              c.kind == FetchFailureKind::kNone);
  }
}

}  // namespace
}  // namespace net
