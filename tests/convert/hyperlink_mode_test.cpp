/*
 * Table-driven tests of ApplyHyperlinkMode. Each Case checks one hyperlink radio button, or none,
 * and sets the replacement link. It then runs the package rows through ApplyHyperlinkMode with
 * Options().hyperlink and compares both the rewritten rows and the log. In these rows each field
 * sits between "|*|" marks and a quote inside a field is written twice. A second test builds a
 * package of about 50 MB that holds one row the pattern engine gives up on. It checks that this
 * row comes back byte for byte while every other row loses its links.
 */
#include "convert/hyperlink_mode.h"

#include <optional>

#include "common/encoding.h"
#include "convert/item_record.h"
#include "convert/package_row.h"
#include "convert_fixture.h"

using namespace common::literals;

namespace convert {
namespace {

using app::OptionRadioButton;

// One run of the step. The cases show these rules. Remove takes every tag beginning "<a" in any
// case, such as <a>, <AREA> and <abbr>, and also "</a>", but it keeps "</abbr>". Replace puts the
// link into every target as a lower-case href, with its quotes and "|*|" marks doubled and "$"
// left literal. Rows with no lower-case "href" are left alone.
struct Case {
  std::string name;
  std::optional<OptionRadioButton> button;  // none: no button checked
  std::string link;
  std::string rows;
  std::string expected;
  // Whether the two stamped log lines are expected. The cases expect none for Keep or for rows
  // without a lower-case "href".
  bool logged;
};

// clang-format off
const Case kCases[] = {
    {"KeepDoesNothing", OptionRadioButton::kKeepLinks, "",
     "|*|<a href=\"\"http://x/1\"\">a</a>|*|\r\n", "|*|<a href=\"\"http://x/1\"\">a</a>|*|\r\n", false},
    {"NoLowerCaseHrefDoesNothing", OptionRadioButton::kRemoveLinks, "",
     "|*|<A HREF=\"\"x\"\">y</A>|*|\r\n", "|*|<A HREF=\"\"x\"\">y</A>|*|\r\n", false},
    {"RemoveTakesAnyTagStartingWithA", OptionRadioButton::kRemoveLinks, "",
     "|*|<p><a href=\"\"http://x/1\"\">go</a> <AREA href=\"\"u\"\"><abbr title=\"\"t\"\">y</abbr>"
     "<A HREF=\"\"z\"\">Z</A></p>|*|,1\r\n",
     "|*|<p>go y</abbr>Z</p>|*|,1\r\n", true},
    {"RemoveSpansLineBreaksInATag", OptionRadioButton::kRemoveLinks, "",
     "|*|<a\r\nhref=\"\"u\"\">x</a>|*|\r\n", "|*|x|*|\r\n", true},
    {"ReplaceEveryTarget", OptionRadioButton::kReplaceLinks, "http://shop/",
     "|*|<a href=\"\"http://x/1\"\">a</a><a HREF=\"\"http://x/\r\n2\"\">b</a>|*|\r\n"
     "|*|<a href=\"\"\"\">c</a>|*|\r\n",
     "|*|<a href=\"\"http://shop/\"\">a</a><a href=\"\"http://shop/\"\">b</a>|*|\r\n"
     "|*|<a href=\"\"http://shop/\"\">c</a>|*|\r\n", true},
    {"NoButtonCheckedReplaces", std::nullopt, "http://shop/",
     "|*|<a href=\"\"http://x/1\"\">a</a>|*|\r\n", "|*|<a href=\"\"http://shop/\"\">a</a>|*|\r\n", true},
    {"DollarInTheLinkIsLiteral", OptionRadioButton::kReplaceLinks, "http://s/$1$&$$",
     "|*|<a href=\"\"u\"\">a</a>|*|\r\n", "|*|<a href=\"\"http://s/$1$&$$\"\">a</a>|*|\r\n", true},
    {"QuoteInTheLinkIsDoubled", OptionRadioButton::kReplaceLinks, "a\"b|*|c",
     "|*|<a href=\"\"u\"\">a</a>|*|\r\n", "|*|<a href=\"\"a\"\"b|*||*|c\"\">a</a>|*|\r\n", true},
    {"EmptyLinkLeavesEmptyTargets", OptionRadioButton::kReplaceLinks, "",
     "|*|<a href=\"\"u\"\">a</a>|*|\r\n", "|*|<a href=\"\"\"\">a</a>|*|\r\n", true},
    // A tag or target left open in one field stays there: it cannot take the
    // separators, the next field or the next row.
    {"OpenTagStaysInItsField", OptionRadioButton::kRemoveLinks, "",
     "|*|<a href=\"\"u\"\">x</a> <a|*|,|*|y>|*|\r\n|*|z>|*|\r\n",
     "|*|x <a|*|,|*|y>|*|\r\n|*|z>|*|\r\n", true},
    {"OpenTargetStaysInItsField", OptionRadioButton::kReplaceLinks, "L",
     "|*|<a href=\"\"u|*|,|*|v\"\"|*|\r\n|*|\"\"|*|\r\n",
     "|*|<a href=\"\"u|*|,|*|v\"\"|*|\r\n|*|\"\"|*|\r\n", true},
};
// clang-format on

class HyperlinkModeTest : public ConvertTest, public testing::WithParamInterface<Case> {};

TEST_P(HyperlinkModeTest, RewritesAsTheButtonsShow) {
  const Case& c = GetParam();
  // With no button set every radio stays unchecked, and the NoButtonCheckedReplaces case shows
  // that this rewrites like Replace.
  if (c.button) CheckRadio(*c.button);
  SetReplacementLink(c.link);
  // The step rewrites its argument in place, and the case is const, so it works on a copy.
  std::string rows = c.rows;
  ApplyHyperlinkMode(rows, Options().hyperlink, log_);
  EXPECT_EQ(rows, c.expected);
  // Both lines are GBK text, each after its own Stamp(), marking the start and the end of the
  // step.
  const std::string lines = Stamp() + "  根据设置，正在进行描述超链接处理……\r\n"_gbk + Stamp() +
                            "  描述超链接处理完毕\r\n"_gbk;
  // The log must be empty when the case says nothing is logged.
  EXPECT_EQ(LogText(), c.logged ? lines : "");
}

// One test instance for each entry of kCases.
INSTANTIATE_TEST_SUITE_P(Modes, HyperlinkModeTest, testing::ValuesIn(kCases), CaseName());

// A 50 MB package, one row of which makes the pattern engine give up: every
// other row is rewritten, that one is kept as it was, none is lost.
TEST_F(ConvertTest, LargePackageLosesNoRowWhenTheEngineGivesUp) {
  // A row whose description holds 200 links, each around GBK text and followed by an image, so the
  // row is large and has many matches.
  ItemRecord item;
  item.title = "T";
  for (int k = 0; k < 200; ++k) {
    item.description += "<p><a href=\"\"http://x/" + std::to_string(k) + "\"\">" + "同款"_gbk +
                        "</a> <img src=\"\"http://i/" + std::to_string(k) + ".jpg\"\"></p>";
  }
  const std::string row = BuildPackageRow(item, app::PackageFormat::k5X, "mall.test");
  // The expected row is the same item with each "<a ...>" and "</a>" gone but the link text and
  // images kept, as the remove cases show.
  ItemRecord rewritten_item = item;
  rewritten_item.description.clear();
  for (int k = 0; k < 200; ++k) {
    rewritten_item.description +=
        "<p>" + "同款"_gbk + " <img src=\"\"http://i/" + std::to_string(k) + ".jpg\"\"></p>";
  }
  const std::string rewritten_row =
      BuildPackageRow(rewritten_item, app::PackageFormat::k5X, "mall.test");

  // Its links would go too if the engine did not give up on its description.
  ItemRecord hopeless = item;
  // One whole link followed by 30000 unclosed "<a". The test's own comment says the engine gives
  // up on this description.
  hopeless.description = "<a href=\"\"u\"\">x</a>";
  for (int k = 0; k < 30000; ++k) hopeless.description += "<a";
  // The wireless description's link stays too, because the whole row is expected back as it was
  // built.
  hopeless.wireless_desc = "<a href=\"\"u\"\">w</a>";
  const std::string hopeless_row = BuildPackageRow(hopeless, app::PackageFormat::k5X, "mall.test");

  // Enough copies of the row to make about 50 MB. For example, a row of 26214 bytes gives 52428800
  // / 26214 = 2000 rows.
  const std::size_t count = 50 * 1024 * 1024 / row.size();
  std::string rows;
  std::string expected;
  // Both strings are reserved up front, so that building 50 MB does not keep reallocating.
  rows.reserve(count * row.size() + hopeless_row.size());
  expected.reserve(rows.capacity());
  for (std::size_t k = 0; k < count; ++k) {
    // The hopeless row goes in once, before copy count/2, so rewritten rows lie on both sides of
    // it.
    if (k == count / 2) {
      rows += hopeless_row;
      expected += hopeless_row;
    }
    rows += row;
    expected += rewritten_row;
  }

  CheckRadio(OptionRadioButton::kRemoveLinks);
  ApplyHyperlinkMode(rows, Options().hyperlink, log_);
  // The size check comes first because, unlike the full comparison, its failure can be printed.
  EXPECT_EQ(rows.size(), expected.size());
  EXPECT_TRUE(rows == expected);  // not printed: 50 MB
}

}  // namespace
}  // namespace convert
