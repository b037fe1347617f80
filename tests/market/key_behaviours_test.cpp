// The item service's keys that are banned, or to which the call is not
// offered: each key's error answer, whatever item it asks for.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "https_client.h"
#include "market/item_catalog.h"
#include "market/item_credentials.h"
#include "market/item_service.h"
#include "market/server.h"
#include "signed_call.h"

namespace market {
namespace {

// The one key's secret both registers the key with the service and signs the call, so every
// signature matches and only the key's behaviour decides the answer.
constexpr const char* kSecret = "0e8a0c3d2a6b46faf7584de2d4e5caff";

TEST(KeyBehavioursTest, EachKeyAnswersAsItsBehaviourSays) {
  struct Case {
    const char* name;
    KeyBehaviour behaviour;
    std::chrono::milliseconds ban;
    std::string answer;  // what the body holds: an error answer up to its request_id
  };
  const std::string ban_start =
      "<error_response><code>7</code><msg>App Call Limited</msg><sub_code>accesscontrol.limited-"
      "by-app-access-count</sub_code><sub_msg>This ban will last for ";
  // A 2500 ms ban reads as 3 more seconds, so remaining time is rounded up to whole seconds. A
  // zero ban is already over, and the item itself is answered.
  const Case cases[] = {
      {"invalid method",
       KeyBehaviour::kInvalidMethod,
       {},
       "<error_response><code>22</code><msg>Invalid method</msg><sub_code>isv.invalid-method"
       "</sub_code><request_id>"},
      {"no API package",
       KeyBehaviour::kNoPermission,
       {},
       "<error_response><code>11</code><msg>Insufficient isv permissions</msg><sub_code>"
       "isv.permission-api-package-empty</sub_code><request_id>"},
      {"an hour's ban, from this first call", KeyBehaviour::kBanned, std::chrono::hours(1),
       ban_start + "3600 more seconds</sub_msg><request_id>"},
      {"a ban's seconds rounded up", KeyBehaviour::kBanned, std::chrono::milliseconds(2500),
       ban_start + "3 more seconds</sub_msg><request_id>"},
      {"a ban that is over", KeyBehaviour::kBanned, {}, "<item_get_response><item>"},
  };
  // Any catalogued item works, since the key's behaviour alone decides the answer.
  const std::string item_id = ItemCatalog().front().num_iid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh server per case, so each ban's time starts at that case's first and only call.
    Server server;
    AddItemServiceRoutes(server, {{"60000001", kSecret, c.behaviour, c.ban}});
    ASSERT_TRUE(server.Start());
    const std::vector<CallField> fields = ItemGetCall(item_id, "60000001");

    const Fetched fetched =
        Fetch(server.BaseUrl() + GatewayTarget(fields, Md5Signature(fields, kSecret)), {});

    ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
    EXPECT_EQ(fetched.status, 200);
    // The expected text is searched for anywhere in the body rather than matched at its start.
    EXPECT_NE(fetched.body.find(c.answer), std::string::npos) << fetched.body;
  }
}

}  // namespace
}  // namespace market
