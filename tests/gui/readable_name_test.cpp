/*
 * Checks that ReadableName turns stored item names into display text. It decodes named, decimal
 * and hex character references a single time. It flattens any run that holds a line break or tab
 * into one space. Anything it cannot decode is left exactly as written.
 */
#include "gui/readable_name.h"

#include <gtest/gtest.h>

#include <QString>

namespace gui {
namespace {

// Decoding is one pass: "&amp;nbsp;" becomes "&nbsp;", not a space. "&#x1F600;" lies above 16 bits
// and so becomes a surrogate pair in the QString.
TEST(ReadableNameTest, DecodesReferencesAndFlattensBreaks) {
  const struct {
    const char* name;
    const char16_t* stored;
    // `stored` is the text as held; `shown` is the exact UTF-16 text expected back.
    const char16_t* shown;
  } kCases[] = {
      {"plain text unchanged", u"韩版 真皮手提包", u"韩版 真皮手提包"},
      {"named references", u"A&amp;B &lt;b&gt; &quot;x&quot; &apos;y&apos;", u"A&B <b> \"x\" 'y'"},
      {"no-break space shows as a space", u"2024&nbsp;新款", u"2024 新款"},
      {"decimal reference", u"it&#39;s &#20013;", u"it's 中"},
      {"hex reference, either case", u"&#x4E2D;&#X56FD;&#x4e2d;", u"中国中"},
      {"reference beyond 16 bits", u"&#x1F600;!", u"\U0001F600!"},
      {"decoded once only", u"&amp;nbsp; &amp;amp;", u"&nbsp; &amp;"},
      {"line breaks and tabs", u"a\r\nb\tc\nd", u"a b c d"},
      {"a run with a break is one space", u"a  \r\n  b", u"a b"},
      {"spaces alone stay as typed", u"a   b ", u"a   b "},
      {"breaks at the ends", u"\r\n a \n", u" a "},
      {"a reference to a break is a break", u"a&#10;&#13;b&#9;c", u"a b c"},
      {"unknown name kept", u"&copy; &AMP; &ampx", u"&copy; &AMP; &ampx"},
      {"no semicolon kept", u"R&D &amp &#39", u"R&D &amp &#39"},
      {"not digits kept", u"&#; &#x; &#12a; &#xG1; &# 39;", u"&#; &#x; &#12a; &#xG1; &# 39;"},
      {"nothing to show kept", u"&#0; &#xD800; &#x110000;", u"&#0; &#xD800; &#x110000;"},
      {"semicolon too far for a reference", u"&#00000000039;", u"&#00000000039;"},
      {"leading zeros", u"&#0039;", u"'"},
      {"lone ampersands", u"&&amp;&", u"&&&"},
      {"empty", u"", u""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadableName(QString::fromUtf16(c.stored)).toStdU16String(), c.shown);
  }
}

}  // namespace
}  // namespace gui
