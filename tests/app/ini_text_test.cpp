/*
 * Checks the text functions behind options.ini. ReadIniValue finds one key's value in GBK INI text
 * or returns the default. WriteIniValue returns new text with one key set, or nothing when its
 * inputs would not read back. The tables are written in UTF-8 and converted to GBK before use, so
 * real characters exercise the rules for lead and trail bytes.
 */
#include "app/settings/ini_text.h"

#include <string>

#include <gtest/gtest.h>

#include "common/encoding.h"

using namespace common::literals;

namespace app {
namespace {

using common::Utf8ToGbk;

struct ReadCase {
  const char* name;
  const char* ini;  // UTF-8 here, GBK in the test
  const char* section;
  const char* key;
  const char* expected;  // "<default>" when the default is read
};

// Read rules: names match ignoring ASCII case only, and blanks around names and values go. The
// value runs from the first equals sign. The first section of a name and its first matching key
// win. CR, LF and CRLF each end a line, and ; starts no comment. A section name runs to the line's
// last ], and a GBK trail byte is never taken for ] or a letter.
const ReadCase kReadCases[] = {
    {"NamesIgnoreAsciiCase", "[dl_pic]\r\nDownload=假\r\n", "DL_PIC", "download", "假"},
    {"BlanksAroundNamesAndValueAreDropped", "  [ DL_PIC ]  \n\t download \t=  a b \t\n", "DL_PIC",
     "download", "a b"},
    {"ValueIsTheRestAfterTheFirstEquals", "[s]\nk=a=b==\n", "s", "k", "a=b=="},
    {"FirstKeyOfANameWins", "[s]\nk=1\nK=2\n", "s", "k", "1"},
    {"OnlyTheFirstSectionOfANameIsRead", "[s]\na=1\n[S]\nk=2\n", "s", "k", "<default>"},
    {"KeyOfAnotherSectionIsMissing", "[t]\nk=1\n[s]\nj=2\n", "s", "k", "<default>"},
    {"KeyBeforeAnySectionBelongsToNone", "k=1\n[s]\n", "s", "k", "<default>"},
    {"EmptyValueIsNotTheDefault", "[s]\nk=\n", "s", "k", ""},
    {"MissingFileText", "", "s", "k", "<default>"},
    {"LoneCrEndsALine", "[s]\rk=1\r", "s", "k", "1"},
    {"MixedLineEnds", "[t]\r\nk=0\n[s]\rk=1\r\n", "s", "k", "1"},
    {"LineWithoutEqualsIsNoKey", "[s]\nk\nk=2\n", "s", "k", "2"},
    {"UnclosedBracketLineCanBeAKey", "[s]\n[x=1\n", "s", "[x", "1"},
    {"NoCommentSyntax", "[s]\n;k=1\nk=2\n", "s", ";k", "1"},
    {"SectionNameRunsToTheLastBracket", "[a]b]\nk=1\n", "a]b", "k", "1"},
    // 癩 is B0 5D in GBK: its second byte is "]".
    {"SectionNamedInGbk", "[癩]\nk=1\n", "癩", "k", "1"},
    {"TrailByteBracketClosesNoSection", "[s]\n[癩=1\n", "s", "[癩", "1"},
    // 癆 is B0 41 and 癮 B0 61: second bytes with the values of "A" and "a".
    {"TrailBytesAreNotLetters", "[s]\n癮=1\n", "s", "癆", "<default>"},
    {"GbkValueByteForByte", "[DL_PIC]\nqcllr=重新下载 仍失败删除\n", "dl_pic", "QCLLR",
     "重新下载 仍失败删除"},
    {"EmptyNamesAreNeverFound", "[]\n=1\n", "", "", "<default>"},
};

TEST(IniTextTest, ReadsTheFirstMatchingKey) {
  const std::string kDefault = "default";
  for (const auto& c : kReadCases) {
    SCOPED_TRACE(c.name);
    // The marker <default> maps to kDefault, so an empty expected value still means the key was
    // found.
    const std::string expected =
        std::string(c.expected) == "<default>" ? kDefault : Utf8ToGbk(c.expected);
    EXPECT_EQ(ReadIniValue(Utf8ToGbk(c.ini), Utf8ToGbk(c.section), Utf8ToGbk(c.key), kDefault),
              expected);
  }
}

// The value ends at the first zero byte, and its trailing blank is then dropped, giving ab.
TEST(IniTextTest, ValueStopsAtItsFirstZeroByte) {
  // The explicit length of 13 keeps the zero byte and what follows it inside the string.
  const std::string ini("[s]\nk=ab \0cd\n", 13);
  EXPECT_EQ(ReadIniValue(ini, "s", "k", ""), "ab");
}

// Values are cut to kMaxIniValueBytes without splitting a two-byte character. With limit minus one
// ASCII bytes followed by 宝, the character would end one byte past the limit, so it is dropped
// whole. With limit minus two bytes it fits exactly, and only the b after it goes.
TEST(IniTextTest, ReadsAreCutAtTheLimitBetweenCharacters) {
  const std::string kChinese = "宝"_gbk;
  const struct {
    const char* name;
    std::string value;
    std::string expected;
  } kCases[] = {
      {"ExactlyTheLimit", std::string(kMaxIniValueBytes, 'a'), std::string(kMaxIniValueBytes, 'a')},
      {"OneByteOver", std::string(kMaxIniValueBytes + 1, 'a'), std::string(kMaxIniValueBytes, 'a')},
      {"CharacterAcrossTheLimit", std::string(kMaxIniValueBytes - 1, 'a') + kChinese,
       std::string(kMaxIniValueBytes - 1, 'a')},
      {"CharacterEndingAtTheLimit", std::string(kMaxIniValueBytes - 2, 'a') + kChinese + "b",
       std::string(kMaxIniValueBytes - 2, 'a') + kChinese},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadIniValue("[s]\r\nk=" + c.value + "\r\n", "s", "k", ""), c.expected);
  }
  // A default is cut to the same limit when the key is missing.
  EXPECT_EQ(ReadIniValue("", "s", "k", std::string(kMaxIniValueBytes + 5, 'd')),
            std::string(kMaxIniValueBytes, 'd'));
}

struct WriteCase {
  const char* name;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

// Write rules: only the key's line is replaced, as key=value without the old blanks. A new key
// goes after the section's last non-blank line. A missing section is appended after the
// unterminated last line is ended. Every line end becomes CRLF, and the first section of a name is
// the one written.
const WriteCase kWriteCases[] = {
    {"RewritesTheKeysLineOnly",
     "; 注释\r\n[DL_PIC]\r\nzz=keep\r\n Download = old \r\nother=1\r\n[SAVE]\r\ntype=4\r\n",
     "DL_PIC", "download", "真",
     "; 注释\r\n[DL_PIC]\r\nzz=keep\r\ndownload=真\r\nother=1\r\n[SAVE]\r\ntype=4\r\n"},
    {"AddsAKeyAfterTheSectionsLastLine", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "k", "v",
     "[a]\r\nx=1\r\nk=v\r\n\r\n[b]\r\ny=2\r\n"},
    {"AddsAKeyToAnEmptySection", "[a]\r\n[b]\r\n", "A", "k", "v", "[a]\r\nk=v\r\n[b]\r\n"},
    {"AddsAKeyToTheLastSection", "[b]\r\ny=2\r\n\r\n", "b", "k", "v", "[b]\r\ny=2\r\nk=v\r\n\r\n"},
    {"AppendsAMissingSection", "[a]\r\nx=1", "b", "k", "v", "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
    {"StartsAnEmptyFile", "", "SAVE", "type", "5", "[SAVE]\r\ntype=5\r\n"},
    {"WritesCrLfLineEnds", "[a]\nx=1\n\ny\rz\n", "a", "x", "2", "[a]\r\nx=2\r\n\r\ny\r\nz\r\n"},
    {"WritesToTheFirstSectionOfAName", "[a]\r\n[A]\r\nk=1\r\n", "a", "k", "2",
     "[a]\r\nk=2\r\n[A]\r\nk=1\r\n"},
    {"KeepsEqualsAndGbkInTheValue", "", "DL_PIC", "qcllr", "http://a/?x=1&y=宝贝",
     "[DL_PIC]\r\nqcllr=http://a/?x=1&y=宝贝\r\n"},
    {"KeyLikeAnUnclosedSection", "[s]\r\n", "s", "[k", "v", "[s]\r\n[k=v\r\n"},
};

TEST(IniTextTest, WritesOneKeyAndKeepsEveryOtherLine) {
  for (const auto& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    const auto written = WriteIniValue(Utf8ToGbk(c.before), Utf8ToGbk(c.section), Utf8ToGbk(c.key),
                                       Utf8ToGbk(c.value));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, Utf8ToGbk(c.after));
    // Each written text must also read back the value just written.
    EXPECT_EQ(ReadIniValue(*written, Utf8ToGbk(c.section), Utf8ToGbk(c.key), "<default>"),
              Utf8ToGbk(c.value));
  }
}

// Inputs whose line would read back differently are refused. That covers line breaks or zero bytes
// anywhere, empty names, blanks the reader would trim, an equals sign in the key, and a key or
// key=value line that would parse as a section header, as [k with value v] would.
TEST(IniTextTest, RefusesWhatWouldNotReadBack) {
  const struct {
    const char* name;
    std::string section;
    std::string key;
    std::string value;
  } kCases[] = {
      {"LineBreakInTheValue", "DL_PIC", "qcllr", "x\r\n[SAVE]\r\ntype=4"},
      {"LoneLfInTheValue", "DL_PIC", "qcllr", "x\ny=1"},
      {"LoneCrInTheValue", "DL_PIC", "qcllr", "x\ry=1"},
      {"ZeroByteInTheValue", "DL_PIC", "qcllr", std::string("a\0b", 3)},
      {"LineBreakInTheSection", "a\nb", "k", "v"},
      {"LineBreakInTheKey", "s", "k\nj", "v"},
      {"EmptySection", "", "k", "v"},
      {"EmptyKey", "s", "", "v"},
      {"BlanksAroundTheSection", " s", "k", "v"},
      {"BlanksAroundTheKey", "s", "k ", "v"},
      {"EqualsInTheKey", "s", "a=b", "v"},
      {"KeyReadingAsASection", "s", "[k]", "v"},
      {"KeyAndValueReadingAsASection", "s", "[k", "v]"},
      // A lone GBK lead byte before "]" would swallow it.
      {"SectionEndingInALeadByte", "s\xB0", "k", "v"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Refusal is an empty optional, checked on text that already holds the key.
    EXPECT_FALSE(WriteIniValue("[s]\r\nk=1\r\n", c.section, c.key, c.value).has_value());
  }
}

}  // namespace
}  // namespace app
