/*
 * Pins down how XmlDocument reads well-formed and edge-case answers: the path queries of TextAt,
 * CountAt and NodeAt, when text is converted from UTF-8, how text and attributes are kept, and
 * which inputs fail. Elements are numbered in the order they complete, so children come before
 * their parents and the root gets the highest number. Paths step by name, by "@k" for the k-th
 * child (at the top, "@1" is the root), or by "@#n" for the element numbered n. A failed Load must
 * leave the document empty even when it held an earlier tree.
 */
#include "parse/xml_document.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "item_answer.h"

using namespace common::literals;

namespace parse {
namespace {

using common::Utf8ToGbk;
using namespace std::string_literals;

// Covers the four query forms an empty document must refuse: number 0, number 1, the root's text
// and the root's count.
void ExpectEmpty(const XmlDocument& document) {
  EXPECT_EQ(document.NodeAt("@#0"), nullptr);
  EXPECT_EQ(document.NodeAt("@#1"), nullptr);
  EXPECT_EQ(document.TextAt("@1"), "");
  EXPECT_FALSE(document.CountAt("@1").resolved);
}

TEST(XmlDocumentTest, ReadsAnItemAnswer) {
  XmlDocument document;
  ASSERT_TRUE(document.Load(kItemAnswer));
  EXPECT_EQ(document.TextAt("item_get_response/item/title"), "2015新款 纯棉T恤【包邮】"_gbk);
  // Entities in the text are returned still encoded, exactly as the answer carries them.
  EXPECT_EQ(document.TextAt("item_get_response/item/desc"),
            Utf8ToGbk("&lt;p&gt;&lt;img align=&quot;absmiddle&quot; "
                      "src=&quot;http://img01.taobaocdn.com/imgextra/i1/T1d.jpg&quot;&gt;&lt;/p&gt;"
                      "&lt;p&gt;纯棉 &amp;nbsp;舒适，水温 &le; 40℃&lt;/p&gt;"));
  EXPECT_EQ(document.CountAt("item_get_response/item/skus").count, 2);
  EXPECT_EQ(document.TextAt("item_get_response/item/skus/@2/properties_name"),
            "1627207:28341:颜色分类:黑色;20509:28315:尺码:M"_gbk);
  EXPECT_EQ(document.CountAt("item_get_response/item/item_imgs").count, 3);
  EXPECT_EQ(document.TextAt("item_get_response/item/item_imgs/@3/url"),
            "http://img03.taobaocdn.com/bao/uploaded/i3/T1c.jpg");
  EXPECT_EQ(document.TextAt("item_get_response/item/prop_imgs/@1/properties"), "1627207:28320");
  EXPECT_EQ(document.TextAt("item_get_response/item/skus/@1/outer_id"), "");
  // An element that exists with empty text still resolves. This is how a present but empty field
  // differs from a missing one, which gives "" and resolved false.
  EXPECT_TRUE(document.CountAt("item_get_response/item/skus/@1/outer_id").resolved);
  // item's only text is blank and comes before its first child, so it reads as empty.
  EXPECT_EQ(document.TextAt("item_get_response/item"), "");
  EXPECT_EQ(document.TextAt("@1/msg"), "");

  // Completed children come before their parents; the root comes last.
  const XmlNode* root = document.NodeAt("@#0");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "item_get_response");
  EXPECT_EQ(root->number, kItemAnswerElements);
  EXPECT_EQ(document.NodeAt("@#" + std::to_string(kItemAnswerElements)), root);
  EXPECT_EQ(document.NodeAt("@#" + std::to_string(kItemAnswerElements + 1)), nullptr);
  // approve_status is the first element to complete. Its parent is the root's first child, item,
  // whose number root->children stores.
  EXPECT_EQ(document.NodeAt("@#1")->name, "approve_status");
  EXPECT_EQ(document.NodeAt("@#1")->parent, root->children.front());
}

TEST(XmlDocumentTest, RecognisesAnErrorAnswerWhateverTheRoot) {
  XmlDocument document;
  ASSERT_TRUE(document.Load(
      "<?xml version=\"1.0\" encoding=\"utf-8\" ?><error_response><code>25</code>"
      "<msg>Invalid signature</msg><sub_code>isv.invalid-signature</sub_code>"
      "<request_id>3mk8lqr3nq4q</request_id></error_response><!--top011023105124-->"));
  // "@1" addresses the root whatever its name, so an error answer is read without knowing its
  // root. The trailing comment after the root is ignored.
  EXPECT_EQ(document.TextAt("@1/msg"), "Invalid signature");
  EXPECT_EQ(document.TextAt("@1/code"), "25");
  // The named path fails because the root is error_response, not item_get_response.
  EXPECT_EQ(document.TextAt("item_get_response/item/title"), "");
}

struct EncodingCase {
  const char* name;
  std::string answer;
  bool force_utf8;
  std::string text;  // of the root
};

TEST(XmlDocumentTest, ConvertsOnlyDeclaredOrForcedUtf8) {
  const std::string utf8 = "宝贝";
  const std::string gbk = "宝贝"_gbk;
  // The cases show conversion when utf-8 (any case) ends the declaration, even unquoted or with
  // blanks around "=", and none when another attribute follows, when single quotes are used, or
  // when gb2312 is declared. Forcing converts unless gb2312 is declared.
  const EncodingCase cases[] = {
      {"utf-8 declared", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>" + utf8 + "</a>", false,
       gbk},
      {"UTF-8 in capitals, blank before ?>",
       "<?xml version=\"1.0\" encoding = \"UTF-8\" ?><a>" + utf8 + "</a>", false, gbk},
      {"gb2312 declared", "<?xml version=\"1.0\" encoding=\"gb2312\"?><a>" + gbk + "</a>", false,
       gbk},
      {"GB2312 in capitals", "<?xml version=\"1.0\" encoding=\"GB2312\"?><a>" + gbk + "</a>", false,
       gbk},
      {"no declaration", "<a>" + gbk + "</a>", false, gbk},
      {"attribute after the encoding",
       "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><a>" + utf8 + "</a>", false,
       utf8},
      {"single-quoted name", "<?xml version='1.0' encoding='utf-8'?><a>" + utf8 + "</a>", false,
       utf8},
      {"forced without declaration", "<a>" + utf8 + "</a>", true, gbk},
      {"forced but gb2312 declared", "<?xml encoding=\"gb2312\"?><a>" + gbk + "</a>", true, gbk},
      {"name in place of the version", "<?xml utf-8?><a>" + utf8 + "</a>", false, gbk},
      {"zero byte ends the answer", "<a>x</a>\0<b>"s, false, "x"},
      {"invalid UTF-8 under utf-8", "<?xml encoding=\"utf-8\"?><a>\xFF" + utf8 + "\xE5</a>", false,
       "?" + gbk + "?"},
  };
  // Each case loads into a fresh document and reads the root's text through "@1".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument document;
    ASSERT_TRUE(document.Load(c.answer, c.force_utf8));
    EXPECT_EQ(document.TextAt("@1"), c.text);
  }
}

struct TextCase {
  const char* name;
  std::string answer;
  const char* path;
  std::string text;
};

TEST(XmlDocumentTest, KeepsTextsAsWritten) {
  // In the first case the section ends at the first "]]>", found inside "]]]>", so one "]" stays
  // in the text. In the last case "\x81\x5D" is read as one two-byte character, so its "\x5D"
  // cannot begin "]]>", and the section runs on to the later "]]>".
  const TextCase cases[] = {
      {"CDATA holds markup", "<a><![CDATA[<b>x & y</b> ]]]></a>", "a", "<b>x & y</b> ]"},
      {"text around CDATA is dropped", "<a>before<![CDATA[x]]>after</a>", "a", "x"},
      {"sections in document order", "<r><a><![CDATA[1]]></a><b><![CDATA[2]]></b></r>", "r/b", "2"},
      {"blank CDATA becomes empty", "<a><![CDATA[ \r\n]]></a>", "a", ""},
      {"entities stay encoded", "<a>&amp;&lt;&#20013;&nbsp;</a>", "a", "&amp;&lt;&#20013;&nbsp;"},
      {"blanks around text stay", "<a>  x\t</a>", "a", "  x\t"},
      {"blank text becomes empty", "<a>\r\n\t </a>", "a", ""},
      {"text before the first child only", "<a>lead<b>x</b>\n</a>", "a", "lead"},
      {"child among line breaks", "<a>\n  <b>x</b>\n</a>", "a", ""},
      {"self-closing element", "<a><b/>tail</a>", "a/b", ""},
      {"bytes after a self-closing tag are dropped", "<a><b/>tail</a>", "a", ""},
      {"> in an attribute value", "<a x=\"1>2\">t</a>", "a", "t"},
      {"CDATA end never starts on a trail byte", "<a><![CDATA[\x81\x5D]>]]></a>", "a",
       "\x81\x5D]>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument document;
    ASSERT_TRUE(document.Load(c.answer));
    EXPECT_EQ(document.TextAt(c.path), c.text);
  }
}

TEST(XmlDocumentTest, ReadsAttributes) {
  XmlDocument document;
  // Blanks around "=" are allowed, a single-quoted value keeps its quotes, and an unquoted value
  // (k=v) is accepted.
  ASSERT_TRUE(document.Load("<r><a x = \"1\"  y=\"two words\" z='q' /><b k=v>t</b></r>"));
  const XmlNode* a = document.NodeAt("r/a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->attributes.size(), 3u);
  EXPECT_EQ(a->attributes[0].name, "x");
  EXPECT_EQ(a->attributes[0].value, "1");
  EXPECT_EQ(a->attributes[1].name, "y");
  EXPECT_EQ(a->attributes[1].value, "two words");
  EXPECT_EQ(a->attributes[2].value, "'q'");
  EXPECT_EQ(a->text, "");
  const XmlNode* b = document.NodeAt("r/b");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->attributes.size(), 1u);
  EXPECT_EQ(b->attributes[0].value, "v");
  EXPECT_EQ(b->text, "t");
}

struct FailureCase {
  const char* name;
  std::string answer;
};

TEST(XmlDocumentTest, FailedLoadLeavesTheDocumentEmpty) {
  // "single quotes around a blank" fails because single quotes do not group, so the blank splits
  // the attribute. The last case loads when the third Load argument is true, as
  // LoadsOddButValidShapes shows.
  const FailureCase cases[] = {
      {"end tag of another element", "<a><b></a></b>"},
      {"end tag without open element", "<a></a></a>"},
      {"end tag naming the document pseudo element", "</文件>"_gbk},
      {"end tag ending with />", "<a></a/>"},
      {"piece without >", "<a><b</a>"},
      {"text before the first tag", "junk<a/>"},
      {"attribute without =", "<a b>x</a>"},
      {"single quotes around a blank", "<a x='1 2'>x</a>"},
      {"text after an end tag", "<a><b></b>x</a>"},
      {"> inside a text", "<a>1 > 2</a>"},
      {"< inside a quoted value without quote-aware split", "<a x=\"<\">t</a>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument document;
    // Loading a good tree first shows that the failed Load below clears it, instead of just never
    // filling it.
    ASSERT_TRUE(document.Load("<r><a>x</a></r>"));
    EXPECT_FALSE(document.Load(c.answer));
    ExpectEmpty(document);
  }
}

TEST(XmlDocumentTest, LoadsOddButValidShapes) {
  XmlDocument document;
  // Empty input and input holding only a declaration, DOCTYPE and comment both load and leave no
  // elements.
  EXPECT_TRUE(document.Load(""));
  ExpectEmpty(document);
  EXPECT_TRUE(document.Load("<?xml version=\"1.0\"?>\r\n<!DOCTYPE x>\n<!-- only a comment -->\n"));
  ExpectEmpty(document);

  // Elements left open are not stored; the last completed one is the root.
  ASSERT_TRUE(document.Load("<a><b>x</b><c>y</c>"));
  EXPECT_EQ(document.NodeAt("@1")->name, "c");
  // a never completes, so b is stored with parent 0, meaning no stored parent.
  EXPECT_EQ(document.NodeAt("@#1")->parent, 0);
  ASSERT_TRUE(document.Load("<a>1</a><b>2</b>"));
  EXPECT_EQ(document.TextAt("@1"), "2");
  // With two top-level elements b completes last and becomes the root, so a top-level name step
  // for a no longer matches.
  EXPECT_EQ(document.TextAt("a"), "");

  // With the third argument true, the "<" inside the quoted value no longer ends the tag, and the
  // value is kept.
  ASSERT_TRUE(document.Load("<a x=\"<\">t</a>", false, true));
  EXPECT_EQ(document.NodeAt("a")->attributes.at(0).value, "<");
  EXPECT_EQ(document.TextAt("a"), "t");
}

struct PathCase {
  const char* path;
  const char* text;  // nullptr: the path does not resolve
  int count = 0;
};

TEST(XmlDocumentTest, ResolvesPaths) {
  XmlDocument document;
  // Numbers: s 1, t 2, s 3, v 4, u 5, r 6.
  ASSERT_TRUE(document.Load("<r>R<s>first</s><t>mid</t><s>second</s><u><v>deep</v></u></r>"));
  // @k counts from 1 and needs only digits, so "@0", "@", "@1x" and "@5" (r has 4 children) fail.
  // "@#0" and "@#6" both name r. "@#n" after a step ignores where the path stood. An empty path or
  // a trailing "/" fails. The count is the number of children.
  const PathCase cases[] = {
      {"r", "R", 4},         {"r/s", "first"},      {"r/@1", "first"}, {"r/@3", "second"},
      {"r/@4/v", "deep"},    {"r/@5", nullptr},     {"r/@0", nullptr}, {"r/@", nullptr},
      {"r/@1x", nullptr},    {"r/x", nullptr},      {"x/s", nullptr},  {"s", nullptr},
      {"@1/t", "mid"},       {"@2", nullptr},       {"@", nullptr},    {"@0", nullptr},
      {"@#0", "R", 4},       {"@#1", "first"},      {"@#4", "deep"},   {"@#6", "R", 4},
      {"@#7", nullptr},      {"@#", nullptr},       {"r/@#4", "deep"}, {"r/s/@#2", "mid"},
      {"@#3/@#5/v", "deep"}, {"r/u/v/@1", nullptr}, {"", nullptr},     {"r/", nullptr},
      {"r/u", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const XmlCount count = document.CountAt(c.path);
    EXPECT_EQ(count.resolved, c.text != nullptr);
    EXPECT_EQ(count.count, c.count);
    EXPECT_EQ(document.TextAt(c.path), c.text == nullptr ? "" : c.text);
  }
  const XmlNode* root = document.NodeAt("r");
  // Children are listed by element number in document order. u is 5, not 4, because its child v
  // completed first.
  EXPECT_EQ(root->children, (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(root->parent, 0);
  EXPECT_EQ(document.NodeAt("@#4")->parent, 5);
  EXPECT_EQ(document.NodeAt("@#5")->parent, 6);
}

}  // namespace
}  // namespace parse
