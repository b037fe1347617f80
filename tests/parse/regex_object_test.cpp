/*
 * Checks RegexObject, a regex engine over GBK byte strings: Create compiles a pattern with case,
 * multiline and global flags, Search returns the number of matches, and MatchText and GroupText
 * read them back by 1-based numbers. The tests cover the description-image patterns used on
 * doubled-quote HTML, the flags and ECMAScript details, double-byte characters treated as single
 * units, and replacement syntax. Reads outside the matches or groups give empty text. A copy
 * shares the engine and matches, so the original can be recreated or released while the copy still
 * reads its own results.
 */
#include "parse/regex_object.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"

using namespace common::literals;

namespace parse {
namespace {

using common::Utf8ToGbk;

// The three description-image patterns; descriptions hold doubled double
// quotes by the time they are searched.
constexpr const char* kImgTag = R"re(<IMG .*?src=""http://(.*?)".*?>)re";
// Escaped angle brackets match literally.
constexpr const char* kMobileImg = R"re(\<img\>http://(.*?)\<\/img\>)re";
constexpr const char* kBackground = R"re(background=""http://(.*?)"")re";

// Collects group 1 of every match, numbered 1 through the count Search returned.
std::vector<std::string> FirstGroups(RegexObject& regex, const std::string& text) {
  std::vector<std::string> groups;
  const int count = regex.Search(text);
  for (int k = 1; k <= count; ++k) groups.push_back(regex.GroupText(k, 1));
  return groups;
}

struct ImageCase {
  const char* name;
  const char* pattern;
  std::string text;
  std::vector<std::string> addresses;
};

TEST(RegexObjectTest, FindsDescriptionImages) {
  // The last img tag has a CR LF before src; since dot stops at a line feed, that tag is never
  // matched.
  const std::string description = Utf8ToGbk(
      "<p align=\"\"center\"\"><img align=\"\"absmiddle\"\" "
      "src=\"\"http://img01.taobaocdn.com/imgextra/i1/T1a.jpg\"\" width=\"\"750\"\"></p>"
      "<p>纯棉舒适，【包邮】</p><table background=\"\"http://img02.taobaocdn.com/i2/T1bg.gif\"\" "
      "width=\"\"750\"\"><tr><td>尺码表</td></tr></table>"
      "<P><IMG src=\"\"http://img.example.com/pic/b.png?w=1&amp;h=2\"\"/></P>"
      "<img \r\nsrc=\"\"http://img01.taobaocdn.com/broken-line.jpg\"\">");
  const std::string mobile = Utf8ToGbk(
      "<wapDesc><img>http://img03.taobaocdn.com/m/1.jpg</img><txt>文字说明</txt>"
      "<IMG>http://img04.taobaocdn.com/m/2.jpg</IMG></wapDesc>");
  // The IMG group ends at the first quote, so the query string with &amp; is kept whole. In the
  // trail-byte case, the first "background" follows the lead byte \xB0, so its 'b' belongs to that
  // character and only b.jpg is found.
  const ImageCase cases[] = {
      {"capital IMG pattern, tags in either case",
       kImgTag,
       description,
       {"img01.taobaocdn.com/imgextra/i1/T1a.jpg", "img.example.com/pic/b.png?w=1&amp;h=2"}},
      {"escaped < and > are literal",
       kMobileImg,
       mobile,
       {"img03.taobaocdn.com/m/1.jpg", "img04.taobaocdn.com/m/2.jpg"}},
      {"background attribute", kBackground, description, {"img02.taobaocdn.com/i2/T1bg.gif"}},
      {"never from the trail byte of a character",
       kBackground,
       "\xB0"
       "background=\"\"http://a.jpg\"\" \xB0\xA1 background=\"\"http://b.jpg\"\"",
       {"b.jpg"}},
      {"no images", kImgTag, "<p>没有图片</p>"_gbk, {}},
  };
  // One object serves every case; each Create replaces the previous pattern.
  RegexObject regex;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    regex.Create(c.pattern);
    EXPECT_EQ(FirstGroups(regex, c.text), c.addresses);
  }
}

struct FlagCase {
  const char* name;
  std::string pattern;
  bool ignore_case;
  bool multiline;
  bool global;
  std::string text;
  std::vector<std::string> matches;
};

// The "x*" case gives three empty matches, before "a", before the two-byte character, and at the
// end, not four. The case for byte \x7C checks that as a trail byte it is no alternation bar.
TEST(RegexObjectTest, HonoursFlagsAndEcmaScriptSyntax) {
  const FlagCase cases[] = {
      {"ignores case by default", "ABC", true, true, true, "xabcxAbC", {"abc", "AbC"}},
      {"case kept on request", "ABC", false, true, true, "xabcxABC", {"ABC"}},
      {"first match only without global", "a.", true, true, false, "a1a2", {"a1"}},
      {"^ at line starts", "^b.", true, true, true, "b1\nb2\r\nb3", {"b1", "b2", "b3"}},
      {"^ at the text start only", "^b.", true, false, true, "b1\nb2", {"b1"}},
      {"$ at line ends", ".$", true, true, true, "a1\na2", {"1", "2"}},
      {"$ at the text end only", ".$", true, false, true, "a1\na2", {"2"}},
      {". stops at a line feed", "<.*>", true, true, true, "<a\n><b>", {"<b>"}},
      {". takes a carriage return", "a.b", true, true, true, "a\rb", {"a\rb"}},
      {"lazy quantifier", "<(.*?)>", true, true, true, "<a><b>", {"<a>", "<b>"}},
      {"empty matches step over whole characters",
       "x*",
       true,
       true,
       true,
       "a" + "中"_gbk,
       {"", "", ""}},
      {"double-byte character repeats as one",
       "好+"_gbk,
       true,
       true,
       true,
       "好好的"_gbk,
       {"好好"_gbk}},
      {"trail byte | is no alternation",
       "\xB0\x7C",
       true,
       true,
       true,
       "a\xB0\x7C"
       "b",
       {"\xB0\x7C"}},
      {"escaped letters without meaning are literal", "\\A\\z", true, true, true, "xAz", {"Az"}},
      {"empty class never matches", "a[]", true, true, true, "a]", {}},
      {"[^] takes a line feed", "a[^]b", true, true, true, "a\nb", {"a\nb"}},
      {"rejected pattern finds nothing", "(a", true, true, true, "(a", {}},
      {"runaway backtracking finds nothing", "(a*)*b", true, true, true, std::string(64, 'a'), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RegexObject regex;
    EXPECT_TRUE(regex.Create(c.pattern, c.ignore_case, c.multiline, c.global));
    const int count = regex.Search(c.text);
    std::vector<std::string> matches;
    for (int k = 1; k <= count; ++k) matches.push_back(regex.MatchText(k));
    EXPECT_EQ(matches, c.matches);
    // MatchCount must agree with what Search returned.
    EXPECT_EQ(regex.MatchCount(), count);
  }
}

TEST(RegexObjectTest, NumbersMatchesAndGroupsFromOne) {
  RegexObject regex;
  // Against "xbab" this matches "b", "a" and "b", and GroupCount reports the pattern's three
  // groups.
  regex.Create("(a)|(b)(c)?");
  ASSERT_EQ(regex.Search("xbab"), 3);
  EXPECT_EQ(regex.GroupCount(), 3);
  EXPECT_EQ(regex.MatchText(1), "b");
  EXPECT_EQ(regex.GroupText(1, 1), "");  // took no part
  EXPECT_EQ(regex.GroupText(1, 2), "b");
  EXPECT_EQ(regex.GroupText(2, 1), "a");
  // Match 0, match 4, group 0, group 4 and negative numbers all fall outside and read as empty.
  const std::pair<int, int> outside[] = {{0, 1}, {4, 1}, {1, 0}, {1, 4}, {-1, -1}};
  for (const auto& [k, g] : outside) {
    SCOPED_TRACE(testing::Message() << k << "," << g);
    EXPECT_EQ(regex.GroupText(k, g), "");
  }
  EXPECT_EQ(regex.MatchText(0), "");
  EXPECT_EQ(regex.MatchText(4), "");

  // A search with no match also resets the group count to 0.
  EXPECT_EQ(regex.Search("none"), 0);
  EXPECT_EQ(regex.GroupCount(), 0);
  EXPECT_EQ(regex.MatchText(1), "");
}

TEST(RegexObjectTest, KeepsTheBookkeepingOfTheComponent) {
  RegexObject regex;
  EXPECT_EQ(regex.GetPattern(), "");
  // Before any Create, Search finds nothing and ReplaceMatches returns empty text rather than the
  // input.
  EXPECT_EQ(regex.Search("abc"), 0);  // no engine yet
  EXPECT_EQ(regex.ReplaceMatches("abc", "x"), "");

  ASSERT_TRUE(regex.Create("b(.)"));
  EXPECT_EQ(regex.GetPattern(), "b(.)");
  ASSERT_EQ(regex.Search("b1b2"), 2);

  // A copy shares engine and matches; the original starting afresh leaves it alone.
  const RegexObject copy = regex;
  // Recreating the original clears its own matches but leaves the copy's pattern and matches
  // intact.
  ASSERT_TRUE(regex.Create("z"));
  EXPECT_EQ(regex.MatchCount(), 0);
  EXPECT_EQ(regex.MatchText(1), "");
  EXPECT_EQ(regex.GroupCount(), 0);
  EXPECT_EQ(copy.GetPattern(), "b(.)");
  EXPECT_EQ(copy.MatchCount(), 2);
  EXPECT_EQ(copy.GroupText(2, 1), "2");

  // Release clears the pattern and the matches, and the copy can still read its first match.
  regex.Release();
  EXPECT_EQ(regex.GetPattern(), "");
  EXPECT_EQ(regex.MatchCount(), 0);
  EXPECT_EQ(regex.Search("z"), 0);
  EXPECT_EQ(copy.MatchText(1), "b1");
}

struct ReplaceCase {
  const char* name;
  const char* pattern;
  bool global;
  const char* text;
  const char* replacement;
  const char* replaced;
};

// Replacements follow ECMAScript: $n, $`, $& and $', with $$ for a dollar. A lone or unknown $
// stays literal, and with one group "$10" reads as $1 then "0".
TEST(RegexObjectTest, ReplacesMatches) {
  const ReplaceCase cases[] = {
      {"every match", "a(.)", true, "a1a2b", "<$1>", "<1><2>b"},
      {"first match without global", "a(.)", false, "a1a2", "<$1>", "<1>a2"},
      {"whole match, before and after", "b", true, "abc", "[$`|$&|$']", "a[a|b|c]c"},
      {"dollar signs", "b", true, "abc", "$$ $ $x", "a$ $ $xc"},
      {"group beyond the count is literal", "(b)", true, "abc", "$2", "a$2c"},
      {"two digits only when the group exists", "(b)", true, "abc", "$10", "ab0c"},
      {"group that took no part is empty", "(x)?b", true, "abc", "[$1]", "a[]c"},
      {"no match keeps the text", "z", true, "abc", "y", "abc"},
      {"backslash is literal", "b", true, "abc", "\\n", "a\\nc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RegexObject regex;
    regex.Create(c.pattern, true, true, c.global);
    EXPECT_EQ(regex.ReplaceMatches(c.text, c.replacement), c.replaced);
  }
}

}  // namespace
}  // namespace parse
