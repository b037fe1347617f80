#include "common/gbk_text.h"

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"

using namespace common::literals;

namespace common {
namespace {

using namespace std::string_literals;

// GBK pairs used below: B0A1 "啊", A1B0 "“", A1A1 ideographic space, and
// 81 41, a character whose second byte is the letter 'A'.
const std::string kAh = "\xB0\xA1";
const std::string kQuoteMark = "\xA1\xB0";
const std::string kTrailA = "\x81\x41";

struct FindCase {
  const char* name;
  std::string text;
  std::string needle;
  std::size_t from;
  bool ignore_case;
  std::size_t expected;
};

TEST(GbkTextTest, FindMatchesOnlyAtCharacterStarts) {
  const FindCase cases[] = {
      {"plain", "ab<td>cd", "<td>", 0, false, 2},
      {"after a Chinese character", "宝贝<td>"_gbk, "<td>", 0, false, 4},
      {"from skips an earlier match", "x|y|z", "|", 2, false, 3},
      {"not present", "abc", "abd", 0, false, kNotFound},
      {"needle longer than text", "ab", "abc", 0, false, kNotFound},
      {"trail byte plus next lead byte", kAh + kAh, kQuoteMark, 0, false, kNotFound},
      {"true match after a false one", kAh + kAh + " " + kQuoteMark, kQuoteMark, 0, false, 5},
      {"ASCII trail byte", kTrailA, "A", 0, false, kNotFound},
      {"ASCII trail byte, then the letter", kTrailA + "A", "A", 0, false, 2},
      {"lone lead byte at the end", "ab\xB0", "\xB0", 0, false, 2},
      {"empty needle at from", "abc", "", 1, false, 1},
      {"empty needle in empty text", "", "", 0, false, kNotFound},
      {"from at the end", "abc", "", 3, false, kNotFound},
      {"from beyond the end", "abc", "a", 7, false, kNotFound},
      {"case folds ASCII letters", "<TITLE>", "<title>", 0, true, 0},
      {"either case comes first", "xAaB", "ab", 0, true, 2},
      {"mixed with Chinese", "宝贝ID：1"_gbk, "贝id"_gbk, 0, true, 2},
      {"letter trail byte is not folded", kTrailA, "a", 0, true, kNotFound},
      {"double-byte needle is exact", kTrailA, "\x81\x61", 0, true, kNotFound},
      {"letter after a letter trail byte", kTrailA + "xA", "a", 0, true, 3},
      {"ignore case, trail plus lead", kAh + kAh, kQuoteMark, 0, true, kNotFound},
      {"ignore case, from", "aXbx", "X", 2, true, 3},
      {"ignore case, empty needle", "abc", "", 2, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t found = c.ignore_case ? FindTextIgnoreCase(c.text, c.needle, c.from)
                                            : FindText(c.text, c.needle, c.from);
    EXPECT_EQ(found, c.expected);
    if (c.from == 0) {
      const bool contains =
          c.ignore_case ? ContainsTextIgnoreCase(c.text, c.needle) : ContainsText(c.text, c.needle);
      EXPECT_EQ(contains, c.expected != kNotFound);
    }
  }
}

TEST(GbkTextTest, FindLastTextSkipsTrailByteMatches) {
  EXPECT_EQ(FindLastText("a/b/c", "/"), 3u);
  EXPECT_EQ(FindLastText("aaa", "aa"), 1u);
  EXPECT_EQ(FindLastText("abc", "x"), kNotFound);
  EXPECT_EQ(FindLastText("abc", ""), kNotFound);
  // A1B0 stands at 0, and again at 4 across "啊" and a lone B0.
  EXPECT_EQ(FindLastText(kQuoteMark + "x" + kAh + "\xB0", kQuoteMark), 0u);
}

// Character starts found the slow, obvious way, to check the searches on
// many small texts full of lead bytes, letters and separators.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size();) {
    starts.push_back(i);
    i += IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return starts;
}

bool SlowEqualsAt(const std::string& text, std::size_t at, const std::string& needle,
                  bool ignore_case) {
  if (at + needle.size() > text.size()) return false;
  for (std::size_t i = 0; i < needle.size();) {
    const bool pair = IsLeadByte(static_cast<unsigned char>(needle[i])) && i + 1 < needle.size();
    if (pair) {
      if (text.compare(at + i, 2, needle, i, 2) != 0) return false;
      i += 2;
      continue;
    }
    char a = text[at + i];
    char b = needle[i];
    if (ignore_case) {
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    }
    if (a != b) return false;
    ++i;
  }
  return true;
}

TEST(GbkTextTest, SearchesAgreeWithCharacterByCharacterScan) {
  const char kAlphabet[] = {'a', 'A', 'b', '|', ' ', '\x41', '\x81', '\xA1', '\xB0'};
  std::mt19937 random(20150411);
  auto make = [&](std::size_t max_length) {
    std::string s(random() % (max_length + 1), ' ');
    for (auto& byte : s) byte = kAlphabet[random() % sizeof kAlphabet];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string text = make(14);
    std::string needle = make(3);
    if (needle.empty()) needle = "a";
    SCOPED_TRACE(testing::PrintToString(text) + " / " + testing::PrintToString(needle));
    const std::vector<std::size_t> starts = CharacterStarts(text);
    for (bool ignore_case : {false, true}) {
      for (std::size_t from : starts) {
        std::size_t expected = kNotFound;
        for (std::size_t at : starts) {
          if (at >= from && SlowEqualsAt(text, at, needle, ignore_case)) {
            expected = at;
            break;
          }
        }
        EXPECT_EQ(
            ignore_case ? FindTextIgnoreCase(text, needle, from) : FindText(text, needle, from),
            expected);
      }
    }
    std::size_t last = kNotFound;
    for (std::size_t at : starts) {
      if (SlowEqualsAt(text, at, needle, false)) last = at;
    }
    EXPECT_EQ(FindLastText(text, needle), last);
  }
}

TEST(GbkTextTest, ReplaceAllReplacesWholeCharactersLeftToRight) {
  struct Case {
    const char* name;
    std::string text, from, to, expected;
  };
  const Case cases[] = {
      {"every occurrence", "a,b,,c", ",", "||", "a||b||||c"},
      {"left to right without overlap", "aaa", "aa", "b", "ba"},
      {"replacement holding the needle", "aXa", "a", "aa", "aaXaa"},
      {"Chinese", "宝贝，宝贝"_gbk, "宝贝"_gbk, "x", "x" + "，"_gbk + "x"},
      {"case-sensitive", "Ab ab", "ab", "-", "Ab -"},
      {"not across a character boundary", kAh + kAh, kQuoteMark, "x", kAh + kAh},
      {"only the match at a character start", kAh + kAh + kQuoteMark, kQuoteMark, "\"",
       kAh + kAh + "\""},
      {"empty from leaves the text", "abc", "", "x", "abc"},
      {"empty text", "", "a", "b", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.expected);
  }
}

TEST(GbkTextTest, TrimRemovesBothSpacesAtCharacterBoundaries) {
  const std::string space = "\xA1\xA1";
  struct Case {
    const char* name;
    std::string text, expected;
  };
  const Case cases[] = {
      {"both spaces at both ends", " " + space + " x y" + space + " ", "x y"},
      {"tabs and line breaks stay", "\tx\r\n ", "\tx\r\n"},
      {"ideographic space after a character", kAh + space, kAh},
      // B0A1 then a lone A1: the last two bytes are a trail and a lead byte.
      {"trail byte and lone lead byte", kAh + "\xA1", kAh + "\xA1"},
      {"pairs shifted by one", "x" + kAh + space + "\xA1", "x" + kAh + space + "\xA1"},
      {"only spaces", "  " + space, ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Trim(c.text), c.expected);
    EXPECT_EQ(IsBlank(c.text), c.expected.empty());
  }
  EXPECT_FALSE(IsBlank("\xA1"));
}

TEST(GbkTextTest, NumberOfTextReadsTheLeadingNumber) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::string text;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"12", 12},
      {"  42abc", 42},
      {"\xA1\xA1 7", 7},
      {"-15", -15},
      {"+8", 8},
      {"007", 7},
      {"12.9", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"- 5", 0},
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMax},
      {"123456789012345678901234567890", kMax},
      {"-9223372036854775808", kMin},
      {"-9223372036854775809", kMin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(NumberOfText(c.text), c.expected);
  }
}

TEST(GbkTextTest, SplitTextAtSeparatorsOnCharacterStarts) {
  using Fields = std::vector<std::string>;
  EXPECT_EQ(SplitText("a||b||", "||"), (Fields{"a", "b", ""}));
  EXPECT_EQ(SplitText("a||||b", "||"), (Fields{"a", "", "b"}));
  EXPECT_EQ(SplitText("abc", "||"), (Fields{"abc"}));
  EXPECT_EQ(SplitText("", "||"), (Fields{""}));
  EXPECT_EQ(SplitText("a|b", ""), (Fields{"a|b"}));
  // B0 7C is one character, so the first "||" starts on a second byte.
  EXPECT_EQ(SplitText("\xB0||x", "||"), (Fields{"\xB0||x"}));
  EXPECT_EQ(SplitText("\xB0|||x", "||"), (Fields{"\xB0|", "x"}));
  EXPECT_EQ(SplitText("宝贝||12.5"_gbk, "||"), (Fields{"宝贝"_gbk, "12.5"}));
}

TEST(GbkTextTest, TextBetweenFindsMarkersWithoutCase) {
  struct Case {
    const char* name;
    std::string source, start, end, expected;
  };
  const Case cases[] = {
      {"plain", "<title>宝贝</title>"_gbk, "<title>", "</title>", "宝贝"_gbk},
      {"markers in another case", "<TITLE>x</Title>", "<title>", "</title>", "x"},
      {"quote word in both markers", "itemId:\"123\",x", "itemid:#引号"_gbk, "#引号,"_gbk, "123"},
      {"quote word twice", "a=\"\"v\"\"", "#引号#引号"_gbk, "#引号"_gbk, "v"},
      {"empty start marker", "abc|def|", "", "|", "abc"},
      {"empty start marker, empty source", "", "", "|", ""},
      {"start marker missing", "abc", "x", "c", ""},
      {"end marker missing", "abc", "a", "x", ""},
      {"end marker only before the start", "b a x", "a", "b", ""},
      {"empty middle", "ab", "a", "b", ""},
      {"end marker after the start", "b a x b", "a", "b", " x "},
      {"start marker on a letter trail byte", kTrailA + "=1;a=2;", "a=", ";", "2"},
      {"end marker on a second byte", "[" + kAh + kAh + "]" + kQuoteMark, "[", kQuoteMark,
       kAh + kAh + "]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextBetween(c.source, c.start, c.end), c.expected);
  }
}

TEST(GbkTextTest, PrefixWithinEndsBetweenCharacters) {
  const struct {
    const char* name;
    std::string text;
    std::size_t limit;
    std::string expected;
  } kCases[] = {
      {"short text stays", "ab", 5, "ab"},
      {"limit inside a character stops before it", "a" + kAh + "b", 2, "a"},
      {"limit after a character keeps it", "a" + kAh + "b", 3, "a" + kAh},
      {"trail byte with a letter's value counts as part of its character", kTrailA + "x", 1, ""},
      {"a lone lead byte at the end is one byte", "ab\xB0", 3, "ab\xB0"},
      {"zero limit", kAh, 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrefixWithin(c.text, c.limit), c.expected);
  }
}

TEST(GbkTextTest, FoldAsciiCaseLeavesDoubleByteCharactersWhole) {
  EXPECT_EQ(FoldAsciiCase("AbC-Z"), "abc-z");
  // 81 41: the 'A' is a second byte and stays; the 'A' after it is a letter.
  EXPECT_EQ(FoldAsciiCase(kTrailA + "A" + kAh), kTrailA + "a" + kAh);
  EXPECT_EQ(FoldAsciiCase("X\x81"), "x\x81");
}

TEST(GbkTextTest, TextAfterLastAndTextOfBytes) {
  EXPECT_EQ(TextAfterLast("1/12", "/"), "12");
  EXPECT_EQ(TextAfterLast("a/b/", "/"), "");
  EXPECT_EQ(TextAfterLast("12", "/"), "");
  EXPECT_EQ(TextAfterLast("a//b", "//"), "b");
  // A1B0 at 0 and again across "啊" and the next "啊".
  EXPECT_EQ(TextAfterLast(kQuoteMark + "x" + kAh + kAh, kQuoteMark), "x" + kAh + kAh);

  EXPECT_EQ(TextOfBytes("ab\0cd"s), "ab");
  EXPECT_EQ(TextOfBytes("\0"s), "");
  EXPECT_EQ(TextOfBytes("abc"), "abc");
}

}  // namespace
}  // namespace common
