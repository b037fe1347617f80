// The strict gateway refuses calls whose system parameters the open platform
// would refuse, each with the platform's error answer; the plain market's
// gateway still takes them.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "https_client.h"
#include "market/item_credentials.h"
#include "market/sample_market.h"
#include "signed_call.h"
#include "strict_market_fixture.h"

namespace market {
namespace {

using net::StrictMarketTest;
using std::chrono::hours;
using std::chrono::minutes;

constexpr const char* kItemId = "522374163451";

// MD5 or HMAC-MD5 with the gateway secret, or MD5 with another secret so the signature cannot
// match.
enum class SignAs { kMd5, kHmacMd5, kWrongSecret };

// One field set to a value, or taken out when there is none.
struct Change {
  std::string name;
  // With no value, the field is removed from the call rather than set.
  std::optional<std::string> value;
};

// Starts from a well-formed item-get call and applies each change in order. Any field of the same
// name is dropped first, so a change replaces a field rather than duplicating it. The signature is
// then computed over the changed fields, so only the changed parameter can be at fault.
std::string SignedTarget(const std::vector<Change>& changes, SignAs sign_as) {
  std::vector<CallField> fields = ItemGetCall(kItemId, kGatewayKey);
  for (const Change& change : changes) {
    std::erase_if(fields, [&](const CallField& field) { return field.name == change.name; });
    if (change.value) fields.push_back({change.name, *change.value});
  }
  switch (sign_as) {
    case SignAs::kMd5:
      return GatewayTarget(fields, Md5Signature(fields, kGatewaySecret));
    case SignAs::kHmacMd5:
      return GatewayTarget(fields, HmacMd5Signature(fields, kGatewaySecret));
    case SignAs::kWrongSecret:
      return GatewayTarget(fields, Md5Signature(fields, kProxyASecret));
  }
  // Reached only for a value outside the three enumerators.
  return {};
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(StrictMarketTest, GatewayRefusesWhatThePlatformRefusesWithItsErrorAnswers) {
  struct Case {
    const char* name;
    std::vector<Change> changes;
    SignAs sign_as;
    const char* code;  // nullptr: the item answers
    const char* msg;
    const char* sub_code;
  };
  // The accepted cases come first. A timestamp 9 minutes off is accepted while 11 minutes either
  // way is refused, so the tolerance lies between the two. A UTC timestamp is 8 hours behind
  // Beijing time and is refused.
  const Case cases[] = {
      {"every parameter as the platform wants it", {}, SignAs::kMd5, nullptr, "", ""},
      {"timestamp nine minutes behind",
       {{"timestamp", BeijingTime(-minutes(9))}},
       SignAs::kMd5,
       nullptr,
       "",
       ""},
      {"sign_method hmac, signed so", {{"sign_method", "hmac"}}, SignAs::kHmacMd5, nullptr, "", ""},
      {"no format and no sign_method: xml and md5",
       {{"format", std::nullopt}, {"sign_method", std::nullopt}},
       SignAs::kMd5,
       nullptr,
       "",
       ""},
      {"timestamp eleven minutes behind",
       {{"timestamp", BeijingTime(-minutes(11))}},
       SignAs::kMd5,
       "31",
       "Invalid timestamp",
       ""},
      {"timestamp eleven minutes ahead",
       {{"timestamp", BeijingTime(minutes(11))}},
       SignAs::kMd5,
       "31",
       "Invalid timestamp",
       ""},
      {"timestamp in UTC, not Beijing time",
       {{"timestamp", BeijingTime(-hours(8))}},
       SignAs::kMd5,
       "31",
       "Invalid timestamp",
       ""},
      {"timestamp in another form",
       {{"timestamp", "2024/05/01 10:00:00"}},
       SignAs::kMd5,
       "31",
       "Invalid timestamp",
       ""},
      {"no timestamp", {{"timestamp", std::nullopt}}, SignAs::kMd5, "30", "Missing timestamp", ""},
      {"v 1.0", {{"v", "1.0"}}, SignAs::kMd5, "34", "Unsupported version", ""},
      {"no v", {{"v", std::nullopt}}, SignAs::kMd5, "32", "Missing version", ""},
      {"format json", {{"format", "json"}}, SignAs::kMd5, "23", "Invalid format", ""},
      {"sign_method sha1",
       {{"sign_method", "sha1"}},
       SignAs::kMd5,
       "41",
       "Invalid arguments",
       "isv.invalid-parameter:sign_method"},
      {"sign_method hmac, signed with md5",
       {{"sign_method", "hmac"}},
       SignAs::kMd5,
       "25",
       "Invalid signature",
       "isv.invalid-signature"},
      {"a signature with another secret",
       {},
       SignAs::kWrongSecret,
       "25",
       "Invalid signature",
       "isv.invalid-signature"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fetched fetched = Fetch(market_.HttpsUrl(SignedTarget(c.changes, c.sign_as)),
                                  Trusting(market_.AuthorityFile()));
    ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
    // Refusals still come with HTTP 200; the error is carried in the XML body.
    EXPECT_EQ(fetched.status, 200);
    if (c.code == nullptr) {
      EXPECT_TRUE(Holds(fetched.body, std::string("<num_iid>") + kItemId + "</num_iid>"))
          << fetched.body.substr(0, 300);
      continue;
    }
    // A refusal must open with the XML declaration, then the error code, then the message, in that
    // order.
    EXPECT_TRUE(
        fetched.body.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\" ?>"
                                 "<error_response><code>" +
                                 std::string(c.code) + "</code><msg>" + c.msg + "</msg>"))
        << fetched.body;
    // Only the cases that name a sub_code may have that element. For the others c.sub_code is
    // empty, and the next check passes for any body.
    EXPECT_EQ(Holds(fetched.body, "<sub_code>"), *c.sub_code != '\0') << fetched.body;
    EXPECT_TRUE(Holds(fetched.body, c.sub_code)) << fetched.body;
  }
}

TEST(PlainGatewayTest, StillTakesTimestampsAndVersionsTheStrictOneRefuses) {
  SampleMarket plain;
  ASSERT_TRUE(plain.Start());
  // Three changes the strict gateway refuses, put together in one call and correctly signed with
  // MD5.
  const std::string target = SignedTarget(
      {{"timestamp", BeijingTime(-hours(8))}, {"v", "1.0"}, {"format", "json"}}, SignAs::kMd5);
  // The plain market is fetched over plain http with default options, and it still answers with
  // the item.
  const Fetched fetched = Fetch(plain.Main().BaseUrl() + target, {});
  ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
  EXPECT_TRUE(Holds(fetched.body, std::string("<num_iid>") + kItemId + "</num_iid>"));
}

}  // namespace
}  // namespace market
