/*
 * Drives XmlDocument with hostile input and checks that each Load either fails and leaves the
 * document empty, or builds the expected tree. The inputs are every prefix of a known answer,
 * megabytes of one byte, nesting and sibling counts of 100,000, and seeded random bytes.
 * PrefixLoads predicts which prefixes load and ExpectEmpty checks the empty state, while Repeat
 * and Garbage build the large inputs. Several tests reuse one document across Loads, so each Load
 * must replace the earlier tree.
 */
#include <cstddef>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "item_answer.h"
#include "parse/xml_document.h"

namespace parse {
namespace {

// Empty text counts as blank too, because find_first_not_of on an empty view returns npos.
bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A prefix of a well-formed answer without CDATA fails exactly when its
// last piece (after the last "<") is cut before its ">".
bool PrefixLoads(std::string_view prefix) {
  // With no "<" the whole prefix is the last piece. Traced: "<a><b" leaves "b", which is not blank
  // and has no ">", so false. "<a>x" leaves "a>x", so true. The empty prefix is blank, so true.
  // Pieces starting with "?" or "!" (declaration, comment, CDATA opener) are predicted to load
  // even when cut.
  const std::size_t last_open = prefix.rfind('<');
  const std::string_view last =
      last_open == std::string_view::npos ? prefix : prefix.substr(last_open + 1);
  return IsBlank(last) || last[0] == '?' || last[0] == '!' ||
         last.find('>') != std::string_view::npos;
}

void ExpectEmpty(const XmlDocument& document) {
  EXPECT_EQ(document.NodeAt("@#0"), nullptr);
  EXPECT_EQ(document.TextAt("@1"), "");
  EXPECT_FALSE(document.CountAt("@1").resolved);
}

TEST(XmlDocumentHostileTest, AnswerCutAtEveryByte) {
  XmlDocument document;
  // The bound is inclusive, so both the empty prefix and the full answer are tried. The one
  // document is reused, so each Load must replace the earlier tree.
  for (std::size_t size = 0; size <= kItemAnswer.size(); ++size) {
    const std::string_view prefix = kItemAnswer.substr(0, size);
    // Only the last 40 bytes are traced to keep messages short. The ternary keeps size - 40 from
    // wrapping around for short prefixes.
    SCOPED_TRACE(testing::Message()
                 << "cut after " << size << " bytes: " << prefix.substr(size > 40 ? size - 40 : 0));
    const bool loaded = document.Load(prefix);
    // ASSERT stops at the first wrong prediction rather than piling up failures over thousands of
    // cut sizes.
    ASSERT_EQ(loaded, PrefixLoads(prefix));
    if (!loaded) {
      ExpectEmpty(document);
    } else if (const XmlNode* root = document.NodeAt("@#0")) {
      EXPECT_EQ(root->parent, 0);
      // The root takes the highest element number, so one past it must not resolve.
      EXPECT_EQ(document.NodeAt("@#" + std::to_string(root->number + 1)), nullptr);
    }
  }
}

std::string Repeat(std::string_view part, std::size_t times) {
  std::string text;
  // Reserving up front avoids repeated growth when the part is repeated 100,000 times.
  text.reserve(part.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += part;
  return text;
}

std::string Garbage(std::size_t size) {
  // The fixed seed makes the garbage the same on every run, so a failure reproduces.
  std::mt19937 random(20150411);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(random));
  return bytes;
}

// Used both as a nesting depth and as a count of siblings in the cases below.
constexpr std::size_t kDeep = 100000;

struct HostileCase {
  const char* name;
  std::string answer;
  bool loads;
  const char* root_text;  // nullptr: the document is empty
  // Read only when root_text is not null. It is the element number the root is expected to get.
  int root_number = 0;
};

TEST(XmlDocumentHostileTest, EndsAsAFailedLoadOrTheDocumentedTree) {
  const HostileCase cases[] = {
      {"crossed end tags", "<a><b>x</a></b>", false, nullptr},
      {"more end tags than start tags", "<a>x</a></a></a>", false, nullptr},
      {"> inside a text", "<a>5 > 3</a>", false, nullptr},
      {"10 MB of <", std::string(10 << 20, '<'), true, nullptr},
      {"10 MB of > after a start tag", "<a>" + std::string(10 << 20, '>'), true, nullptr},
      {"CDATA without its end", "<a>t<![CDATA[x</a>", true, "t", 1},
      {"unterminated CDATA over 10 MB", "<a><![CDATA[" + std::string(10 << 20, 'x'), true, nullptr},
      {"invalid UTF-8 under a utf-8 declaration",
       "<?xml version=\"1.0\" encoding=\"utf-8\" ?><a>\xC0\xAF\xFF\xE5\xAE</a>", true, "????", 1},
      {"nested 100,000 deep", Repeat("<e>", kDeep) + "x" + Repeat("</e>", kDeep), true, "",
       static_cast<int>(kDeep)},
      {"100,000 start tags never closed", Repeat("<e>", kDeep), true, nullptr},
      {"100,000 CDATA sections", "<r>" + Repeat("<e><![CDATA[<&>]]></e>", kDeep) + "</r>", true, "",
       static_cast<int>(kDeep) + 1},
      {"200,000 attributes with blanks around =", "<a" + Repeat(" x = \"1\"", 200000) + ">t</a>",
       true, "t", 1},
      {"a lead byte swallows the next <", "<a>\x81</a>", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument document;
    // EXPECT rather than ASSERT, so the tree checks below still run when the load result is wrong.
    EXPECT_EQ(document.Load(c.answer), c.loads);
    const XmlNode* root = document.NodeAt("@#0");
    // A null root_text means no element may be stored, whether Load reported success or failure.
    if (c.root_text == nullptr) {
      ExpectEmpty(document);
      continue;
    }
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text, c.root_text);
    EXPECT_EQ(root->number, c.root_number);
  }
}

TEST(XmlDocumentHostileTest, DeepAndWideTreesKeepTheirShape) {
  XmlDocument document;
  // In this chain the innermost e completes first and becomes #1, so its parent is #2. "@1/e/e" is
  // the third level down, which has one child.
  ASSERT_TRUE(document.Load(Repeat("<e>", kDeep) + "x" + Repeat("</e>", kDeep)));
  EXPECT_EQ(document.TextAt("@#1"), "x");
  EXPECT_EQ(document.CountAt("@#1").count, 0);
  EXPECT_EQ(document.NodeAt("@#1")->parent, 2);
  EXPECT_EQ(document.CountAt("@1/e/e").count, 1);

  ASSERT_TRUE(document.Load("<r>" + Repeat("<e><![CDATA[<&>]]></e>", kDeep) + "</r>"));
  // All kDeep e elements are children of r, and "@kDeep" picks the last one, whose CDATA text
  // keeps "<&>" raw.
  EXPECT_EQ(document.CountAt("r").count, static_cast<int>(kDeep));
  EXPECT_EQ(document.TextAt("r/@" + std::to_string(kDeep)), "<&>");

  ASSERT_TRUE(document.Load("<a" + Repeat(" x = \"1\"", 200000) + ">t</a>"));
  // Each repeated x attribute is stored separately, so the count stays at 200,000.
  EXPECT_EQ(document.NodeAt("a")->attributes.size(), 200000u);
}

TEST(XmlDocumentHostileTest, BinaryGarbageFailsOrLoads) {
  XmlDocument document;
  const std::string garbage = Garbage(1 << 20);
  // Every mix of the two Load flags is run at 8 offsets (0 to 3584 in steps of 512) into one 1 MiB
  // buffer. Only failed loads are checked further; a load that succeeds only has to return.
  for (const bool force_utf8 : {false, true}) {
    for (const bool quote_aware : {false, true}) {
      for (std::size_t offset = 0; offset < 4096; offset += 512) {
        SCOPED_TRACE(testing::Message() << force_utf8 << quote_aware << offset);
        if (!document.Load(std::string_view(garbage).substr(offset), force_utf8, quote_aware)) {
          ExpectEmpty(document);
        }
      }
    }
  }
}

}  // namespace
}  // namespace parse
