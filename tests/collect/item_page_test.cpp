#include "collect/item_page.h"

#include <string>

#include <gtest/gtest.h>

#include "common/encoding.h"

using namespace common::literals;

namespace collect {
namespace {

TEST(ItemIdentifierOfTest, TakesTheFirstMarkerWithAValue) {
  struct Case {
    const char* name;
    std::string page;
    std::string identifier;
  };
  const Case cases[] = {
      {"ScriptDoubleQuoted", "g_config = {itemId:\"11\", x:1}", "11"},
      {"ScriptSingleQuoted", "TShop.Setup({itemId:'12', x:1})", "12"},
      {"HiddenField", "<input name=\"item_id\" value=\"13\"/>", "13"},
      {"HiddenFieldById", "<input id=\"J_itemId\" value='14'/>", "14"},
      {"EmptyFirstFallsThroughToTheFourth",
       "{itemId:\"\", x:1} <input id=\"J_itemId\" value='123'/>", "123"},
      {"BlankFirstFallsThrough", "{itemId:\"  \", } {itemId:'15', }", "15"},
      {"FirstMarkerWinsOverLaterOnes", "<input id=\"J_itemId\" value='2'/> {itemId:\"1\", }", "1"},
      {"MarkersIgnoreCase", "{ITEMID:\"16\", }", "16"},
      {"KeptUntrimmed", "{itemId:\" 17\", }", " 17"},
      {"NoMarker", "<html><title>x</title></html>", ""},
      {"MarkerWithoutEnd", "{itemId:\"18}", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ItemIdentifierOf(c.page), c.identifier);
  }
}

TEST(ItemTitleOfTest, FallsBackToTheSpacedTagOnlyWhenThePlainOneGivesNothing) {
  const std::string title = "连衣裙-淘宝网"_gbk;
  struct Case {
    const char* name;
    std::string page;
    std::string title;
  };
  const Case cases[] = {
      {"PlainTag", "<title>" + title + "</title>", title},
      {"SpacedTag", "<title >" + title + "</title>", title},
      {"EmptyPlainTagFallsBack", "<title></title><title >" + title + "</title>", title},
      {"BlankPlainTagIsKept", "<title> </title><title >" + title + "</title>", " "},
      {"NoTitle", "<h1>" + title + "</h1>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ItemTitleOf(c.page), c.title);
  }
}

}  // namespace
}  // namespace collect
