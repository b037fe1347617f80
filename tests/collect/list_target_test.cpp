#include "collect/list_target.h"

#include <string>

#include <gtest/gtest.h>

namespace collect {
namespace {

TEST(ListTargetOfTest, AppliesTheRulesInOrderLaterOnesWinning) {
  struct Case {
    const char* name;
    std::string address;
    ListKind kind;
    std::string key;
  };
  const std::string shop = "http://shop1.example/";
  const Case cases[] = {
      {"Scid", shop + "search.htm?search=y&scid=123&viewType=grid", ListKind::kScid, "123"},
      {"ScidKeyIsTrimmed", shop + "search.htm?search=y&scid= 123 &x=1", ListKind::kScid, "123"},
      {"ScidRightAfterTheQuestionMark", shop + "search.htm?scid=123&x=1", ListKind::kScid, ""},
      {"ScidNotFollowedByAmpersand", shop + "search.htm?search=y&scid=123", ListKind::kScid, ""},
      {"CatId", shop + "search.htm?search=y&catId=456&x=1", ListKind::kCategory, "456"},
      {"CatIdOverwritesScid", shop + "search.htm?a=1&scid=1&catId=456&x=1", ListKind::kCategory,
       "456"},
      {"CategoryPathCutAtItsFirstDash", shop + "category-123-456.htm", ListKind::kCategory, "123"},
      {"CategoryPath", shop + "category-789.htm?search=y", ListKind::kCategory, "789"},
      {"CategoryPathWithScidIsWholeAddress", " " + shop + "category-123.htm?search=y&scid=5& ",
       ListKind::kWholeAddress, shop + "category-123.htm?search=y&scid=5&"},
      {"SearchType", shop + "search.htm?searcy_type=item&q=abc", ListKind::kWholeAddress,
       shop + "search.htm?searcy_type=item&q=abc"},
      {"Categoryp", shop + "search.htm?categoryp=162104&x=1", ListKind::kWholeAddress,
       shop + "search.htm?categoryp=162104&x=1"},
      {"MarkersAreCaseSensitive", shop + "search.htm?search=y&SCID=1&CATID=2&", ListKind::kNone,
       ""},
      {"NoMarker", shop + "search.htm?search=y", ListKind::kNone, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ListTarget target = ListTargetOf(c.address);
    EXPECT_EQ(target.kind, c.kind);
    EXPECT_EQ(target.key, c.key);
  }
}

}  // namespace
}  // namespace collect
