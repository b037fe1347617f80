// The listing rules collection applies: duplicates and price bounds, for
// scans and for typed items, against the market on loopback.
#include "collect/collect_rules.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/settings/listing_rules.h"
#include "collect/collect.h"
#include "collect_fixture.h"
#include "common/encoding.h"
#include "market/item_pages.h"
#include "market/server.h"

using namespace common::literals;

namespace collect {
namespace {

using app::CollectionMode;
using app::ItemListRow;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;

// The amount as ParseAmount reads it, dereferenced, so use it only with amounts that parse.
std::int64_t Yuan(const char* amount) { return *app::ParseAmount(amount); }

// The log line expected when dedupe leaves `rows` items out.
std::string Duplicates(int rows) {
  return "  跳过重复宝贝 "_gbk + std::to_string(rows) + " 个\r\n"_gbk;
}

std::string OutOfRange(int rows) {
  return "  跳过价格不在范围内的宝贝 "_gbk + std::to_string(rows) + " 个\r\n"_gbk;
}

// A shop that lists exactly these items, ten to a page.
market::Shop ShopOf(std::vector<market::ShopItem> items) {
  // item_count matches the listed items, so the pages show exactly these items and nothing more.
  market::Shop shop;
  shop.item_count = static_cast<int>(items.size());
  shop.listed_items = std::move(items);
  return shop;
}

// IDs are 530000000000 plus the number, so each number gives a distinct ID; the title is "宝贝" in
// GBK followed by the number.
market::ShopItem ItemPriced(int number, std::string price) {
  return {std::to_string(530000000000 + number), "宝贝"_gbk + std::to_string(number),
          std::move(price)};
}

class CollectRulesTest : public CollectTest {
 protected:
  // Collects the shop's address; the log lines it added.
  std::vector<std::string> Scan(const ShopServer& shop) {
    // Taking the line count first lets Scan return only the lines this collection added.
    const std::size_t before = LogMessages().size();
    CollectAddress(CollectionMode::kShop, shop.Address());
    const std::vector<std::string> all = LogMessages();
    return {all.begin() + static_cast<long>(before), all.end()};
  }

  // The list is cleared and the rules set for each case; scans themselves never clear the list.
  void Reset(const CollectRules& rules) {
    item_list_.ClearList();
    context_.rules = rules;
  }
};

// The scan's last lines: its completion line, then a count for each rule
// that left rows out.
std::vector<std::string> Tail(const std::vector<std::string>& lines, std::size_t count) {
  if (lines.size() < count) return lines;
  return {lines.end() - static_cast<long>(count), lines.end()};
}

CollectRules Rules(bool dedupe, std::optional<std::int64_t> min = {},
                   std::optional<std::int64_t> max = {}, std::vector<std::string> listed = {}) {
  return {.dedupe = dedupe,
          .min_price_micros = min,
          .max_price_micros = max,
          .listed_elsewhere = std::move(listed)};
}

// The rows of the scans, each ID only once when `once`.
std::vector<ItemListRow> RowsOfScans(const std::vector<const ShopServer*>& scans, bool once) {
  // With once set, a row is kept only if its ID is not already in rows, so the first occurrence
  // across scans decides.
  std::vector<ItemListRow> rows;
  for (const ShopServer* shop : scans) {
    for (const ItemListRow& row : shop->ExpectedRows()) {
      const auto same_id = [&row](const ItemListRow& listed) {
        return listed[app::kIdColumn] == row[app::kIdColumn];
      };
      if (!once || std::none_of(rows.begin(), rows.end(), same_id)) rows.push_back(row);
    }
  }
  return rows;
}

TEST_F(CollectRulesTest, DuplicatesAcrossAndWithinScans) {
  const market::ShopItem a = ItemPriced(1, "10.00");
  const market::ShopItem b = ItemPriced(2, "20.00");
  // Three items on one page.
  const ShopServer small(ShopOf({a, b, ItemPriced(21, "1.00")}));
  // Three pages: `a` again on page 2 and twice on page 3, `b` again on page 3.
  std::vector<market::ShopItem> items = {a, b};
  // Traced at ten to a page: items a, b, 3 to 20 give 20 items. Inserting a at index 15 puts it on
  // page 2, and a, b, a at the end land on page 3 after item 20. That is 24 rows and 22 distinct
  // IDs, with 4 repeats.
  for (int number = 3; number <= 20; ++number) items.push_back(ItemPriced(number, "5.00"));
  items.insert(items.begin() + 15, a);
  items.insert(items.end(), {a, b, a});
  const ShopServer repeating(ShopOf(items));

  struct Case {
    const char* name;
    CollectRules rules;
    std::vector<const ShopServer*> scans;
    std::vector<int> skipped;  // of each scan; 0: no line
  };
  // Traced: a second scan of small skips all 3 rows. Repeating skips a three times and b once,
  // which makes 4. After small, repeating skips every a (4) and every b (2), which makes 6.
  // Listing a.id elsewhere skips 1, and "9" names no item of the shop.
  const Case cases[] = {
      {"off, one shop twice", Rules(false), {&small, &small}, {0, 0}},
      {"off, repeats within a scan", Rules(false), {&repeating}, {0}},
      {"on, one shop twice", Rules(true), {&small, &small}, {0, 3}},
      {"on, repeats within a scan", Rules(true), {&repeating}, {4}},
      {"on, a scan over rows listed before", Rules(true), {&small, &repeating}, {0, 6}},
      {"on, IDs listed elsewhere", Rules(true, {}, {}, {a.id, "9"}), {&small}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(c.rules);
    for (std::size_t scan = 0; scan < c.scans.size(); ++scan) {
      const std::vector<std::string> lines = Scan(*c.scans[scan]);
      ASSERT_FALSE(lines.empty());
      // With skips, the duplicates line comes last; without them the completion line is last.
      if (c.skipped[scan] > 0) {
        EXPECT_EQ(lines.back(), Duplicates(c.skipped[scan]));
      } else {
        EXPECT_THAT(common::GbkToUtf8(lines.back()), testing::HasSubstr("宝贝下载完成"));
      }
    }
    // Rows arrive from scanning threads, so only the set of rows is compared, after the IDs listed
    // elsewhere are dropped.
    std::vector<ItemListRow> expected = RowsOfScans(c.scans, c.rules.dedupe);
    std::erase_if(expected, [&c](const ItemListRow& row) {
      return std::count(c.rules.listed_elsewhere.begin(), c.rules.listed_elsewhere.end(),
                        row[app::kIdColumn]) > 0;
    });
    EXPECT_THAT(Rows(), UnorderedElementsAreArray(expected));
  }
}

TEST_F(CollectRulesTest, PriceBoundsAreInclusiveAndKeepPricesThatAreNotNumbers) {
  // " 50.00 " is kept by every range that includes 50, so the spaces do not stop it being read.
  // "abc", "" and "1e3" never count as out of range, even under a highest price of 100, so "1e3"
  // is not read as 1000.
  const std::vector<std::string> prices = {"9.99",   "10.00",  "10.01", " 50.00 ", "99.99",
                                           "100.00", "100.01", "abc",   "",        "1e3"};
  std::vector<market::ShopItem> items;
  for (std::size_t k = 0; k < prices.size(); ++k) {
    items.push_back(ItemPriced(static_cast<int>(k), prices[k]));
  }
  const ShopServer shop(ShopOf(items));

  struct Case {
    const char* name;
    CollectRules rules;
    std::vector<std::string> left_out;  // prices
    std::string last_line;
  };
  const Case cases[] = {
      {"no bounds", Rules(false), {}, "  宝贝下载完成 【共提取了：  10  个宝贝】\r\n"_gbk},
      {"lowest 10", Rules(false, Yuan("10")), {"9.99"}, OutOfRange(1)},
      {"highest 100", Rules(false, {}, Yuan("100")), {"100.01"}, OutOfRange(1)},
      {"10 to 100", Rules(false, Yuan("10"), Yuan("100")), {"9.99", "100.01"}, OutOfRange(2)},
      {"one price only",
       Rules(false, Yuan("99.99"), Yuan("99.99")),
       {"9.99", "10.00", "10.01", " 50.00 ", "100.00", "100.01"},
       OutOfRange(6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(c.rules);
    const std::vector<std::string> lines = Scan(shop);
    EXPECT_THAT(Tail(lines, 1), ElementsAre(c.last_line));
    std::vector<ItemListRow> expected = shop.ExpectedRows();
    std::erase_if(expected, [&c](const ItemListRow& row) {
      // Rows are matched on their price text exactly as the shop gave it, spaces included.
      return std::count(c.left_out.begin(), c.left_out.end(), row[app::kPriceColumn]) > 0;
    });
    EXPECT_THAT(Rows(), UnorderedElementsAreArray(expected));
  }

  // Both rules at once: a row already listed counts as a duplicate whatever
  // its price, and each count has its line.
  Reset(Rules(true, Yuan("10"), Yuan("100")));
  // The first scan lists 8 rows. On the second scan those 8 are duplicates, and only 9.99 and
  // 100.01, which were never listed, count as out of range.
  Scan(shop);
  EXPECT_THAT(Tail(Scan(shop), 2), ElementsAreArray({Duplicates(8), OutOfRange(2)}));
  EXPECT_EQ(Rows().size(), 8u);
}

TEST_F(CollectRulesTest, TypedItems) {
  // A market of its own on loopback, serving item pages rather than a shop.
  market::Server market;
  market::AddItemPageRoutes(market);
  // The same page without its price block.
  market.Route("/bare.htm", [](const market::Request& request) {
    // Everything from the price block up to </body> is cut, so the page names no price at all.
    std::string page =
        market::ItemPage(request.QueryValue("id").value_or(""),
                         market::IdMarker::kScriptDoubleQuoted, market::TitleForm::kPlain);
    const std::size_t price = page.find("<div class=\"tb-price\">");
    page.erase(price, page.find("</body>") - price);
    return market::Response::Ok(page, "text/html; charset=gbk");
  });
  ASSERT_TRUE(market.Start());
  const std::string listed = market.BaseUrl() + "/item.htm?id=777";  // priced 99.00
  const std::string fresh = market.BaseUrl() + "/item.htm?id=888";
  const std::string bare = market.BaseUrl() + "/bare.htm?id=888";
  // The row already listed under ID 777, with an empty price column.
  const ItemListRow kListedRow = {market::ItemPageTitle("777"), "", listed, "777"};
  const std::string kAlreadyListed = "  宝贝已在列表中，未添加！\r\n"_gbk;
  const std::string kOutOfRange = "  宝贝价格不在范围内，未添加！\r\n"_gbk;

  struct Case {
    const char* name;
    CollectRules rules;
    std::string address;
    bool added;
    std::vector<std::string> lines;
  };
  // Traced against item 888 at 99.00: a lowest of 99.01 and a highest of 98.99 each reject it, and
  // 99 to 99 accepts it because both bounds are inclusive. The bare page names no price, so even a
  // highest of 1 adds it. With dedupe off, 777 is added a second time with no line.
  const Case cases[] = {
      {"off, already listed", Rules(false), listed, true, {}},
      {"on, already listed", Rules(true), listed, false, {kAlreadyListed}},
      {"on, listed elsewhere", Rules(true, {}, {}, {"888"}), fresh, false, {kAlreadyListed}},
      {"on, not listed", Rules(true), fresh, true, {}},
      {"below the lowest", Rules(false, Yuan("99.01")), fresh, false, {kOutOfRange}},
      {"above the highest", Rules(false, {}, Yuan("98.99")), fresh, false, {kOutOfRange}},
      {"at both bounds", Rules(true, Yuan("99"), Yuan("99")), fresh, true, {}},
      {"a page without price", Rules(false, {}, Yuan("1")), bare, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(c.rules);
    // Each case starts from the one listed row.
    item_list_.AppendRow(kListedRow);
    const std::size_t before = LogMessages().size();
    CollectAddress(CollectionMode::kSingle, c.address);
    const std::vector<std::string> all = LogMessages();
    EXPECT_THAT(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
                ElementsAreArray(c.lines));
    std::vector<ItemListRow> expected = {kListedRow};
    // The ID is the text after "id=", which is the end of every address used here.
    const std::string id = c.address.substr(c.address.find("id=") + 3);
    // A typed item is expected to have an empty price column, even when its page shows a price.
    if (c.added) expected.push_back({market::ItemPageTitle(id), "", c.address, id});
    EXPECT_THAT(Rows(), ElementsAreArray(expected));
  }
}

}  // namespace
}  // namespace collect
