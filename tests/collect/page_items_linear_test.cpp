// The layout patterns are searched by their literal pieces first, so a page
// full of unfinished links costs one pass instead of a backtracking search per
// start. These tests hold that shortcut to the patterns' own results.
#include <array>
#include <random>
#include <string>
#include <vector>

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include "collect/page_items.h"
#include "common/encoding.h"
#include "common/gbk_text.h"

using namespace common::literals;

namespace collect {
namespace {

using Item = PageItem;

// The layouts as plain regex searches over the whole region: the reference.
std::vector<Item> ReferenceItems(const std::string& region) {
  constexpr auto syntax = boost::regex::perl | boost::regex::icase;
  struct Layout {
    boost::regex item;
    boost::regex price;
    int id_group;
    int name_group;
    bool id_from_link;   // "普通": the identifier is in the link after "id="
    bool id_before_amp;  // "新天猫": the identifier runs up to "&"
  };
  static const std::array<Layout, 4> layouts = {{
      {boost::regex("<a target=\"_blank\" href=\"(.*?)\" class=\"permalink\" style=\"\">\n(.*?)\n"
                    "\\s*</a>",
                    syntax),
       boost::regex("&yen;</s><strong>(.*?)</strong>\n", syntax), 1, 2, true, false},
      {boost::regex("<a class=\"item-name\" href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
                    syntax),
       boost::regex("<span class=\"c-price\">(.*?)</span>", syntax), 1, 2, false, false},
      {boost::regex("<a title=\"(.*?)\"  href=\".*?id=(.*?)\" target=\"_blank\">", syntax),
       boost::regex("<strong>(.*?) 元</strong>"_gbk, syntax), 2, 1, false, false},
      {boost::regex(
           "<a class=\"item-name\"[\\s\\S]*?href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
           syntax),
       boost::regex("<span class=\"c-price\">(.*?)</span>", syntax), 1, 2, false, true},
  }};
  using Iterator = boost::sregex_iterator;
  for (const auto& layout : layouts) {
    std::vector<boost::smatch> found(Iterator(region.begin(), region.end(), layout.item),
                                     Iterator());
    if (found.empty()) continue;
    std::vector<boost::smatch> prices(Iterator(region.begin(), region.end(), layout.price),
                                      Iterator());
    std::vector<Item> items;
    for (std::size_t i = 0; i < found.size(); ++i) {
      std::string id = found[i][layout.id_group].str();
      if (layout.id_from_link) id = common::TextBetween(id, "id=", "&");
      if (layout.id_before_amp) id = common::TextBetween(id, "", "&");
      if (id.empty()) continue;
      items.push_back({id, found[i][layout.name_group].str(),
                       i < prices.size() ? prices[i][1].str() : std::string()});
    }
    return items;
  }
  return {};
}

std::vector<Item> ItemsOf(const std::string& region) { return ItemsOfRegion(region).items; }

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
