// Result pages that are broken, empty, huge or lying do no harm: the scan ends,
// takes what is there and logs as usual.
#include <cstddef>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "collect/collect.h"
#include "collect_fixture.h"
#include "common/encoding.h"
#include "market/server.h"

using namespace common::literals;

namespace collect {
namespace {

// The top of a result page: a count of 3, then a page-info indicator of the form current/total.
std::string Head(const std::string& indicator) {
  return "<html><title>店</title>共搜索到<span>3</span>个符合条件的商品。"_gbk +
         "<span class=\"page-info\">" + indicator + "</span>";
}

// One item link in the item-name layout, with a GBK title that ends in the id.
std::string Item(int id) {
  return "<a class=\"item-name\" href=\"/item.htm?id=" + std::to_string(id) +
         "\" target=\"_blank\">" + "宝贝"_gbk + std::to_string(id) + "</a>";
}

// Items sit between the sort marker and the page-jump form, with the indicator set to one page of
// one.
std::string Listing(const std::string& items) {
  return Head("1/1") + "<div>排序</div>"_gbk + items + "<form>到第<input/>页</form>"_gbk;
}

TEST_F(CollectTest, HostileResultPagesDoNoHarm) {
  std::string filler;
  // Grows to at least 10 MiB of ad blocks whose links are not item.htm, all placed before the real
  // items.
  while (filler.size() < std::size_t{10} * 1024 * 1024) {
    filler += "<div class=\"ad\"><a href=\"/ad.htm?id=7\">广告位招租</a></div>\n"_gbk;
  }
  struct Case {
    const char* name;
    std::string page;
    std::vector<std::string> identifiers;
    // Recorded() must hold one request more than this: 1 for the negative total, kDefaultMaxPages
    // + 1 for the huge one.
    int pages_fetched;
  };
  const Case cases[] = {
      {"BrokenMarkup",
       Listing(Item(1) + Item(2) + "<a class=\"item-name\" href=\"/item.htm?id=3\" targ"),
       {"1", "2"},
       1},
      {"NoPageJump", Head("1/1") + "排序"_gbk + Item(1), {}, 1},
      {"LayoutMatchesNone", Listing("<li><a href=\"/item.htm?id=1\">x</a></li>"), {}, 1},
      {"ZeroBytes", Listing(Item(1) + std::string("\0\0", 2) + Item(2)), {"1", "2"}, 1},
      {"TenMegabytesBeforeTheItems", Listing(filler + Item(1) + Item(2)), {"1", "2"}, 1},
      {"NegativePageTotal", Head("1/-5") + "排序"_gbk + Item(1) + "到第"_gbk, {}, 0},
      // Read no further than the most pages a scan takes.
      {"PageTotalPastAnyRun", Head("1/2147483647") + "排序"_gbk + "到第"_gbk, {}, kDefaultMaxPages},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows would otherwise pile up from earlier cases and spoil the identifier comparison.
    item_list_.ClearList();
    // A new server for each case, so Recorded() counts only that case's requests.
    market::Server shop;
    shop.ServeFixture("/search.htm", c.page, "text/html");
    ASSERT_TRUE(shop.Start());
    CollectAddress(app::CollectionMode::kShop, shop.BaseUrl() + "/");

    std::vector<std::string> identifiers;
    for (const auto& row : Rows()) identifiers.push_back(row[app::kIdColumn]);
    EXPECT_EQ(identifiers, c.identifiers);
    EXPECT_EQ(shop.Recorded().size(), 1u + static_cast<std::size_t>(c.pages_fetched));
  }
}

}  // namespace
}  // namespace collect
