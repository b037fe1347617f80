// What the item service's error answers ask of a run: how long a banned key
// rests, and whether the service offers taobao.item.get at all.
#include "convert/service_answers.h"

#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "parse/xml_document.h"

namespace convert {
namespace {

using std::chrono::seconds;

// Builds an error_response answer in the service's XML shape; sub_code and sub_msg default to
// empty, so their elements are still written but hold nothing.
std::string ErrorAnswer(const std::string& code, const std::string& msg,
                        const std::string& sub_code = {}, const std::string& sub_msg = {}) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><error_response><code>" + code +
         "</code><msg>" + msg + "</msg><sub_code>" + sub_code + "</sub_code><sub_msg>" + sub_msg +
         "</sub_msg><request_id>8kq3zgo1t4de</request_id></error_response>";
}

// A code 7 answer with the app-access-count sub code, so the cases differ only in the text that
// carries the rest.
std::string Ban(const std::string& sub_msg) {
  return ErrorAnswer("7", "App Call Limited", "accesscontrol.limited-by-app-access-count", sub_msg);
}

// Loads the answer text into a document for the functions under test; the result of Load is not
// looked at, so an empty or broken answer still yields a document to pass on.
parse::XmlDocument Loaded(const std::string& answer) {
  parse::XmlDocument document;
  document.Load(answer);
  return document;
}

TEST(ServiceAnswersTest, ABanRestsItsKeyForTheSecondsItGivesUpToTheCap) {
  struct Case {
    const char* name;
    std::string answer;
    std::optional<seconds> rest;
  };
  // The rest is read from sub_msg or msg in any case and with extra blanks, then capped at 300
  // seconds, so both 3600 and a number too long for any integer give 300. A code 7 answer whose
  // number is 0, absent, or in another unit still rests one second. Only a code element that is
  // exactly "7" in an error_response counts: " 7 " still rests, but code 15 with the same words,
  // or a code 7 inside an item answer, gives no rest.
  const Case cases[] = {
      {"the platform's ban", Ban("This ban will last for 71 more seconds"), seconds(71)},
      {"one second", Ban("This ban will last for 1 more second"), seconds(1)},
      {"in msg, not sub_msg",
       ErrorAnswer("7", "This ban will last for 12 more seconds", "accesscontrol.limited"),
       seconds(12)},
      {"any case and extra blanks", Ban("THIS BAN WILL LAST FOR  45  MORE SECONDS"), seconds(45)},
      {"at the cap", Ban("This ban will last for 300 more seconds"), seconds(300)},
      {"over the cap", Ban("This ban will last for 3600 more seconds"), seconds(300)},
      {"past any integer", Ban("This ban will last for 184467440737095516160 more seconds"),
       seconds(300)},
      {"a ban said to be over", Ban("This ban will last for 0 more seconds"), seconds(1)},
      {"no number", Ban("请稍后再试"), seconds(1)},
      {"another unit", Ban("This ban will last for 5 more minutes"), seconds(1)},
      {"no number after the lead", Ban("This ban will last for more seconds"), seconds(1)},
      {"a blank around the code", ErrorAnswer(" 7 ", "App Call Limited"), seconds(1)},
      {"another code with the same words",
       ErrorAnswer("15", "Remote service error", "isp.remote-service-unavailable",
                   "This ban will last for 71 more seconds"),
       std::nullopt},
      {"an item answer",
       "<?xml version=\"1.0\" encoding=\"utf-8\" ?><item_get_response><item><code>7</code>"
       "<title>This ban will last for 9 more seconds</title></item></item_get_response>",
       std::nullopt},
      {"no answer", "", std::nullopt},
  };
  // SCOPED_TRACE names the failing case; comparing the optionals checks both whether a rest is
  // given and how long it is.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyRestOf(Loaded(c.answer)), c.rest);
  }
}

TEST(ServiceAnswersTest, InvalidMethodAndAMissingPermissionSayTheCallIsNotOffered) {
  struct Case {
    const char* name;
    std::string answer;
    bool not_offered;
  };
  // Only code 22, with or without its sub code, and code 11 with one of the two API-package sub
  // codes mean the call is not offered. Code 11 with another sub code, a package sub code under
  // code 15, a ban, a bad signature and a code 22 nested in an item answer all do not.
  const Case cases[] = {
      {"invalid method", ErrorAnswer("22", "Invalid method", "isv.invalid-method"), true},
      {"invalid method, no sub code", ErrorAnswer("22", "Invalid method"), true},
      {"the API package's limit",
       ErrorAnswer("11", "Insufficient isv permissions", "isv.permission-api-package-limit",
                   "scope ids is 11655 11813 12480 12481"),
       true},
      {"no API package",
       ErrorAnswer("11", "Insufficient isv permissions", "isv.permission-api-package-empty"), true},
      {"code 11 for something else",
       ErrorAnswer("11", "Insufficient isv permissions", "isv.invalid-permission"), false},
      {"a permission sub code under another code",
       ErrorAnswer("15", "Remote service error", "isv.permission-api-package-limit"), false},
      {"a ban", Ban("This ban will last for 71 more seconds"), false},
      {"an invalid signature", ErrorAnswer("25", "Invalid signature", "isv.invalid-signature"),
       false},
      {"an item answer",
       "<?xml version=\"1.0\" encoding=\"utf-8\" ?><item_get_response><item><code>22</code>"
       "</item></item_get_response>",
       false},
  };
  // Each case runs alone under its name, so one wrong answer does not hide the others.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SaysItemGetNotOffered(Loaded(c.answer)), c.not_offered);
  }
}

}  // namespace
}  // namespace convert
