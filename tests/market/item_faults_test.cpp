// The item service's fault items: each fails the way the open platform and the
// network fail a real call, once the call's key and signature have passed.
#include <string>

#include <gtest/gtest.h>

#include "https_client.h"
#include "market/fault_routes.h"
#include "market/item_credentials.h"
#include "signed_call.h"
#include "strict_market_fixture.h"

namespace market {
namespace {

using net::StrictMarketTest;

// Every expected error body begins with exactly this declaration and root element. Each case's
// start is appended to it, so a change here fails all cases.
constexpr const char* kErrorStart = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><error_response>";

// Signs an item-get call for the gateway key with the given secret. Any secret other than
// kGatewaySecret yields a signature the service should reject.
std::string Signed(std::string_view item_id, std::string_view secret) {
  const std::vector<CallField> fields = ItemGetCall(item_id, kGatewayKey);
  return GatewayTarget(fields, Md5Signature(fields, secret));
}

// Each case is one signed item call over https. The transfer succeeds with status 200 while the
// body carries the platform's error, so faults show in the body, not in the HTTP status.
TEST_F(StrictMarketTest, FaultItemsFailAsThePlatformAndTheNetworkDo) {
  struct Case {
    const char* name;
    std::string item_id;
    const char* secret;
    CURLcode result;
    std::string body_start;  // the body's first bytes, up to before request_id
    const char* absent;      // a part the body must not hold; empty: none
  };
  // Shared by the catalogued not-found fault and by an ID the market holds nowhere, so both must
  // produce the identical start.
  const std::string not_found =
      "<code>15</code><msg>Remote service error</msg><sub_code>isv.item-get-service-error:"
      "ITEM_NOT_FOUND</sub_code><sub_msg>宝贝不存在</sub_msg><request_id>";
  // The last case asks for the call-limited item under another secret. It must get the signature
  // error and no code 7, which shows the signature is judged before the item's fault.
  const Case cases[] = {
      {"invalid signature", std::string(ItemIdOf(ItemFault::kInvalidSignature)), kGatewaySecret,
       CURLE_OK,
       "<code>25</code><msg>Invalid signature</msg><sub_code>isv.invalid-signature</sub_code>"
       "<request_id>",
       "<sub_msg>"},
      {"missing permission", std::string(ItemIdOf(ItemFault::kNoPermission)), kGatewaySecret,
       CURLE_OK,
       "<code>11</code><msg>Insufficient isv permissions</msg><sub_code>isv.permission-api-"
       "package-limit</sub_code><sub_msg>scope ids is 11655 11813 12480 12481</sub_msg>"
       "<request_id>",
       ""},
      {"call limit", std::string(ItemIdOf(ItemFault::kCallLimited)), kGatewaySecret, CURLE_OK,
       "<code>7</code><msg>App Call Limited</msg><sub_code>accesscontrol.limited-by-app-access-"
       "count</sub_code><sub_msg>This ban will last for 1 more seconds</sub_msg><request_id>",
       ""},
      {"not found", std::string(ItemIdOf(ItemFault::kNotFound)), kGatewaySecret, CURLE_OK,
       not_found, ""},
      {"an ID neither the catalog nor the faults hold", "599000000999", kGatewaySecret, CURLE_OK,
       not_found, ""},
      {"a fault item asked with another secret: the signature is checked first",
       std::string(ItemIdOf(ItemFault::kCallLimited)), kProxyASecret, CURLE_OK,
       "<code>25</code><msg>Invalid signature</msg>", "<code>7</code>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fetched fetched =
        Fetch(market_.HttpsUrl(Signed(c.item_id, c.secret)), Trusting(market_.AuthorityFile()));
    ASSERT_EQ(fetched.result, c.result) << curl_easy_strerror(fetched.result);
    EXPECT_EQ(fetched.status, 200);
    // kErrorStart is a const char*, so adding the std::string body_start yields the whole expected
    // prefix.
    EXPECT_TRUE(fetched.body.starts_with(kErrorStart + c.body_start)) << fetched.body;
    // An empty absent string means no such check; testing its first character avoids building a
    // string.
    if (*c.absent != '\0') {
      EXPECT_EQ(fetched.body.find(c.absent), std::string::npos) << fetched.body;
    }
  }
}

// Two faults that are not error answers: one item answered without title, images or description,
// and one whose connection is cut off partway through the answer.
TEST_F(StrictMarketTest, FaultItemsAnswerWithoutTitleOrBreakOffTheAnswer) {
  const std::string untitled_id(ItemIdOf(ItemFault::kNoTitle));
  const Fetched untitled = Fetch(market_.HttpsUrl(Signed(untitled_id, kGatewaySecret)),
                                 Trusting(market_.AuthorityFile()));
  ASSERT_EQ(untitled.result, CURLE_OK) << curl_easy_strerror(untitled.result);
  EXPECT_NE(untitled.body.find("<item_get_response><item>"), std::string::npos) << untitled.body;
  EXPECT_NE(untitled.body.find("<num_iid>" + untitled_id + "</num_iid>"), std::string::npos);
  // These elements must be missing entirely, not merely empty.
  for (const char* absent : {"<title>", "<item_img>", "<prop_img>", "<desc>"}) {
    EXPECT_EQ(untitled.body.find(absent), std::string::npos) << absent;
  }

  const Fetched reset = Fetch(market_.HttpsUrl(Signed(ItemIdOf(ItemFault::kReset), kGatewaySecret)),
                              Trusting(market_.AuthorityFile()));
  // A body that ends before all its promised bytes is reported by libcurl as CURLE_PARTIAL_FILE.
  // The bytes that did arrive must still hold the answer's opening element.
  EXPECT_EQ(reset.result, CURLE_PARTIAL_FILE) << curl_easy_strerror(reset.result);
  EXPECT_NE(reset.body.find("<item_get_response>"), std::string::npos) << reset.body;
}

}  // namespace
}  // namespace market
