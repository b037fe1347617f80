// The layout patterns are searched by their literal pieces first, so a page
// full of unfinished links costs one pass instead of a backtracking search per
// start. These tests hold that shortcut to the patterns' own results.
#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collect/page_items.h"
#include "common/encoding.h"
#include "common/gbk_text.h"

using namespace common::literals;

namespace collect {
namespace {

using Item = PageItem;

// The patterns searched by the regex engine alone over the whole region: the
// reference. The regions here are small, so the engine never gives up.
std::vector<Item> ReferenceItems(const std::string& region) {
  const std::optional<PageItems> page = ItemsOfRegionByEngineAlone(region);
  EXPECT_TRUE(page) << "the engine gave up on: " << region;
  return page ? page->items : std::vector<Item>{};
}

std::vector<Item> ItemsOf(const std::string& region) { return ItemsOfRegion(region).items; }

// The pre-pass and the engine alone read the same layout, items and prices:
// on each layout as pages have it, and on what a pre-pass could get wrong.
TEST(PageItemsLinearTest, AgreesWithTheEngineAloneOnTrickyRegions) {
  const std::string name = "宝贝"_gbk;
  const std::string wangpu =
      "<a class=\"item-name\" href=\"/item.htm?id=21\" target=\"_blank\">" + name + "</a>";
  const std::string c_price = "<span class=\"c-price\">8.50</span>";
  struct Case {
    const char* name;
    std::string region;
    std::optional<PageTemplate> page_template;
  };
  const Case cases[] = {
      {"Plain",
       "<a target=\"_blank\" href=\"/item.htm?spm=a&id=11&ns=1\" class=\"permalink\" "
       "style=\"\">\n" +
           name + "\n   </a>\n<s>&yen;</s><strong>59.00</strong>\n",
       PageTemplate::kPlain},
      {"Wangpu", wangpu + c_price, PageTemplate::kWangpu},
      {"ShopStreet",
       "<a title=\"" + name + "\"  href=\"/item.htm?id=31\" target=\"_blank\"><img/></a>" +
           "<strong>39.00 元</strong>"_gbk,
       PageTemplate::kShopStreet},
      {"NewTmall",
       "<a class=\"item-name\" data-spm=\"x\"\n href=\"/item.htm?id=41&rn=ab\" "
       "target=\"_blank\">y</a>" +
           c_price,
       PageTemplate::kNewTmall},
      {"UnclosedStartBeforeAnItem",
       "<a class=\"item-name\" href=\"/item.htm?id=9\" targ" + wangpu + c_price,
       PageTemplate::kWangpu},
      {"UnclosedStartAfterAnItem", wangpu + c_price + "<a class=\"item-name\" href=\"/x?id=9",
       PageTemplate::kWangpu},
      {"UnclosedPlainName",
       "<a target=\"_blank\" href=\"/item.htm?id=5&a\" class=\"permalink\" style=\"\">\nx\n  "
       "\n<s>&yen;</s><strong>1",
       std::nullopt},
      {"StrayLeadByteBeforeTheClosingTag",
       "<a class=\"item-name\" href=\"/item.htm?id=1\" target=\"_blank\">\x81</a>" + wangpu,
       PageTemplate::kWangpu},
      {"StrayLeadByteBeforeAQuote",
       "<a title=\"x\xFE\"  href=\"/item.htm?id=1\" target=\"_blank\">"
       "<a title=\"y\"  href=\"/item.htm?id=2\" target=\"_blank\">",
       PageTemplate::kShopStreet},
      {"LeadByteTakingTheFirstLetterOfAPiece",
       "\xB1<a class=\"item-name\" href=\"/item.htm?id=7\" target=\"_blank\">q</a>",
       PageTemplate::kWangpu},
      {"MixedCase",
       "<A CLASS=\"Item-Name\" HREF=\"/item.htm?ID=8\" TARGET=\"_BLANK\">q</A>"
       "<SPAN class=\"C-PRICE\">2.00</Span>",
       PageTemplate::kWangpu},
      {"MixedCasePlain",
       "<A Target=\"_blank\" HREF=\"/item.htm?Id=3&x\" CLASS=\"PERMALINK\" style=\"\">\nn\n</A>"
       "&YEN;</S><STRONG>3.00</STRONG>\n",
       PageTemplate::kPlain},
      {"NothingToRead", "<html>" + name + "</html>", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PageItems> engine = ItemsOfRegionByEngineAlone(c.region);
    ASSERT_TRUE(engine);
    const PageItems fast = ItemsOfRegion(c.region);
    EXPECT_EQ(engine->page_template, c.page_template);
    EXPECT_EQ(fast.page_template, engine->page_template);
    EXPECT_EQ(fast.items, engine->items);
  }
}

// Regions stitched from the patterns' own pieces, broken and reordered at random:
// the shortcut must find exactly what the plain search finds.
TEST(PageItemsLinearTest, AgreesWithThePlainPatternSearch) {
  const std::vector<std::string> fragments = {
      "<a target=\"_blank\" href=\"",
      "\" class=\"permalink\" style=\"\">\n",
      "\n",
      " \n\t",
      "</a>",
      "</A>",
      "/item.htm?id=",
      "ID=",
      "&",
      "12",
      "x",
      "宝贝"_gbk,
      "<a class=\"item-name\" href=\"",
      "<A CLASS=\"item-name\"",
      " href=\"",
      "\" target=\"_blank\">",
      "<a title=\"",
      "\"  href=\"",
      "&yen;</s><strong>",
      "</strong>\n",
      "<span class=\"c-price\">",
      "</span>",
      "<strong>",
      " 元</strong>"_gbk,
      "\"",
      " ",
      // Malformed GBK: lone lead bytes, which a character-wise search would
      // take together with the quote, letter or line break after them.
      "\x81",
      "\xFE",
      "宝\xB1"_gbk,
  };
  std::mt19937 random(20261213);
  std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
  std::uniform_int_distribution<int> length(1, 60);
  int nonempty = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string region;
    for (int n = length(random); n > 0; --n) region += fragments[pick(random)];
    ASSERT_EQ(ItemsOf(region), ReferenceItems(region)) << "region: " << region;
    nonempty += !ReferenceItems(region).empty();
  }
  EXPECT_GT(nonempty, 200) << "the regions should find items often enough to compare";
}

// The engine reads bytes: a lone lead byte in a name or price hides neither
// the end after it nor the items that follow.
TEST(PageItemsLinearTest, StrayLeadBytesHideNothing) {
  const auto wangpu = [](const std::string& id, const std::string& name) {
    return "<a class=\"item-name\" href=\"/item.htm?" + id + "\" target=\"_blank\">" + name +
           "</a>";
  };
  const auto shop_street = [](const std::string& title, const std::string& id) {
    return "<a title=\"" + title + "\"  href=\"/item.htm?id=" + id + "\" target=\"_blank\">";
  };
  const std::string lead = "\x81";
  const std::string name = "宝贝"_gbk;
  struct Case {
    const char* name;
    std::string region;
    std::vector<Item> items;
  };
  const Case cases[] = {
      {"BeforeAQuote",
       shop_street(name + lead, "1") + shop_street("x", "2"),
       {{"1", name + lead, ""}, {"2", "x", ""}}},
      {"AtTheEndOfAName",
       wangpu("id=1", name + lead) + wangpu("id=2", name),
       {{"1", name + lead, ""}, {"2", name, ""}}},
      {"BeforeALetter",
       wangpu(lead + "id=3", "x") + wangpu("id=4", "y"),
       {{"3", "x", ""}, {"4", "y", ""}}},
      {"BeforeTheLastPriceEnd",
       wangpu("id=1", name) + "<span class=\"c-price\">9.90" + lead + "</span>",
       {{"1", name, "9.90" + lead}}},
      {"LastByteOfThePage",
       wangpu("id=1", name) + "<a class=\"item-name\" href=\"/item.htm?id=2\" target=\"_blank\">" +
           lead,
       {{"1", name, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReferenceItems(c.region), c.items);
    EXPECT_EQ(ItemsOf(c.region), c.items);
  }
}

// Thousands of link starts that never close: one pass, and the items before them stay.
TEST(PageItemsLinearTest, UnfinishedLinksCostOnePass) {
  const std::string closed = "<a class=\"item-name\" href=\"/item.htm?id=1\" target=\"_blank\">" +
                             "宝贝"_gbk + "</a><span class=\"c-price\">9.90</span>";
  const std::array<std::string, 3> unfinished = {
      "<a class=\"item-name\" href=\"/item.htm?id=7\" targ\n",
      "<a target=\"_blank\" href=\"/item.htm?id=7\" class=\"permalink\" style=\"\">\nx\n  \n",
      "<a title=\"x\"  href=\"/item.htm?id=7\" tar",
  };
  for (const auto& filler : unfinished) {
    SCOPED_TRACE(filler);
    std::string region = closed;
    while (region.size() < 2 * 1024 * 1024) region += filler;
    EXPECT_EQ(ItemsOf(region), (std::vector<Item>{{"1", "宝贝"_gbk, "9.90"}}));
  }
}

}  // namespace
}  // namespace collect
