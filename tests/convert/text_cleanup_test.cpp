/*
 * Checks the four text cleanup functions against one table. Each case's UTF-8 input and
 * expectation are turned into GBK before the call, and the comparison is made in GBK. The cases
 * cover entity and markup tables applied in order, doubled quotes, full-width commas, line-break
 * handling and webp suffixes. They also check that a GBK character's second byte is never matched
 * as ASCII.
 */
#include "convert/text_cleanup.h"

#include <gtest/gtest.h>

#include "common/encoding.h"

namespace convert {
namespace {

using common::Utf8ToGbk;

struct Case {
  const char* name;
  // The function under test, so one table covers the title, selling point, description and mobile
  // description cleaners.
  std::string (*clean)(std::string_view);
  // Kept as UTF-8 in the source and turned into GBK only in the test body.
  std::string_view input;     // UTF-8
  std::string_view expected;  // UTF-8
};

// clang-format off
const Case kCases[] = {
    {"title example", CleanTitle, "x&amp;y|z?", "x y z "},
    {"title pairs in order", CleanTitle, "a&amp;amp;b &apos;c&apos; *<d>", "a b 'c'   d "},
    {"title: amp; alone goes", CleanTitle, "amp;x", "x"},
    // GBK 亅 is 81 7C and 乤 is 81 61: their second bytes are "|" and "a".
    {"title: no match from a second byte", CleanTitle, "亅乤mp;", "亅乤mp;"},
    {"selling point entities", CleanSellingPoint,
     "&amp;lt;特价&amp;gt;&amp;ldquo;真皮&amp;rdquo;&amp;mdash;送&amp;middot;礼",
     "<特价>“真皮”—送·礼"},
    {"selling point keeps single entities", CleanSellingPoint, "&lt;b&gt;&amp;nbsp;",
     "&lt;b&gt;&amp;nbsp;"},
    {"description markup and quotes", CleanDescription,
     "&lt;img src=&quot;http://a/b.jpg&quot;&gt;,x", "<img src=\"\"http://a/b.jpg\"\">，x"},
    {"description entities", CleanDescription,
     "&amp;ldquo;a&amp;rdquo;&amp;hellip;&amp;mdash;&amp;plusmn;&amp;Phi;&amp;times;&amp;deg;",
     "“a”…—±Φ×°"},
    {"description keeps &amp;amp;mdash;", CleanDescription, "&amp;amp;mdash;", "&amp;amp;mdash;"},
    {"description: two nbsp two spaces", CleanDescription, "a&amp;nbsp;&amp;nbsp;b", "a  b"},
    {"description keeps CR of CR LF", CleanDescription, "a\r\nb\nc", "a\rbc"},
    {"description drops _.webp", CleanDescription,
     "src=&quot;http://i/T1.jpg_.webp&quot;", "src=\"\"http://i/T1.jpg\"\""},
    // A CDATA section brings its quotes as they are: they are doubled too.
    {"description doubles a lone quote", CleanDescription, "15.6\" &quot;", "15.6\"\" \"\""},
    {"mobile replaces &amp;amp;mdash;", CleanWirelessDescription, "a&amp;amp;mdash;b", "a—b"},
    {"mobile keeps a lone LF", CleanWirelessDescription, "a\r\nb\nc\rd", "ab\nc\rd"},
    {"mobile keeps _.webp", CleanWirelessDescription, "T1.jpg_.webp", "T1.jpg_.webp"},
    {"mobile markup, quotes, commas", CleanWirelessDescription,
     "&lt;img&gt;x&lt;/img&gt;&quot;\",", "<img>x</img>\"\"\"\"，"},
};
// clang-format on

TEST(TextCleanup, AppliesEachTableInOrder) {
  // Converting both sides with Utf8ToGbk makes the cases run on the GBK bytes the cleaners are
  // given, where a trailing byte such as 7C looks like "|".
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.clean(Utf8ToGbk(c.input)), Utf8ToGbk(c.expected));
  }
}

}  // namespace
}  // namespace convert
