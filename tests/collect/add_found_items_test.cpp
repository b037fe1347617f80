// Found items added to the item list as a collection adds them: the rows'
// addresses, the rules and the log lines.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "collect/collect_rules.h"
#include "collect/found_items.h"
#include "collect/messages.h"
#include "collect_fixture.h"
#include "common/encoding.h"

using namespace common::literals;

namespace collect {
namespace {

using app::ItemListRow;
using testing::ElementsAreArray;

// The title is "宝贝" in GBK followed by the ID; by default the price is empty and the item is not a
// mall item.
FoundItem Item(std::string id, std::string price = "", bool mall = false) {
  return {id, "宝贝"_gbk + id, std::move(price), mall};
}

// The row AddFoundItems should add: title, price, origin + "/item.htm?id=" + ID, then the ID.
ItemListRow RowOf(const FoundItem& item, const std::string& origin) {
  return {item.title, item.price, origin + "/item.htm?id=" + item.id, item.id};
}

class AddFoundItemsTest : public CollectTest {
 protected:
  // Adds the items; the log lines it added.
  std::vector<std::string> Add(const std::vector<FoundItem>& items, int expected_rows) {
    // Counting the lines first lets the caller see only the lines this call added. The EXPECT
    // checks that the returned row count matches.
    const std::size_t before = LogMessages().size();
    EXPECT_EQ(AddFoundItems(context_, items), expected_rows);
    const std::vector<std::string> all = LogMessages();
    return {all.begin() + static_cast<long>(before), all.end()};
  }
};

// The item host is given with its http scheme and the mall host with none. The expectation shows
// the scheme kept as given, and https put on the bare mall host for item 2.
TEST_F(AddFoundItemsTest, RowsGoOnTheItemOrMallHost) {
  const std::vector<FoundItem> items = {Item("1", "5.00"), Item("2", "", true), Item("3")};
  context_.hosts = {"http://127.0.0.1:9", "127.0.0.1:7"};
  const auto lines = Add(items, 3);
  EXPECT_THAT(Rows(), ElementsAreArray({RowOf(items[0], "http://127.0.0.1:9"),
                                        RowOf(items[1], "https://127.0.0.1:7"),
                                        RowOf(items[2], "http://127.0.0.1:9")}));
  // ItemsFound takes the found count as text. ScanDone then reports 3 rows.
  EXPECT_THAT(lines, ElementsAreArray({messages::ItemsFound("3"), messages::ScanDone(3)}));
}

TEST_F(AddFoundItemsTest, TheRulesLeaveItemsOutAndSaySo) {
  // This row, with ID 1, is put back at the top of the list before each case, so dedupe has a
  // listed ID to match.
  const ItemListRow listed = {"旧宝贝"_gbk, "1.00", "http://x/item.htm?id=1", "1"};
  // ID 3 appears twice. Item 5's empty price and item 6's "￥15" do not read as numbers, so the
  // price bounds keep them.
  const std::vector<FoundItem> items = {
      Item("1", "15.00"), Item("2", "9.99"),  Item("3", "10.00"),
      Item("4", "20.01"), Item("5", ""),      Item("6", "￥15"_gbk),
      Item("7", "20.00"), Item("3", "10.00"), Item("9", "12.00")};
  // The fixture's hosts are bare, so every non-mall row is expected on https plus the item host.
  const std::string origin = "https://" + std::string(kItemHost);
  struct Case {
    const char* name;
    CollectRules rules;
    std::vector<std::string> added;  // IDs, in order
    std::vector<std::string> tail;   // the lines after the rows line
  };
  // Traced: dedupe skips 1 (already listed), the second 3, and 9 (listed elsewhere), which makes
  // 3. Bounds of 10 to 20 yuan in micros drop 9.99 and 20.01, which makes 2, and keep 10.00 and
  // 20.00. Both rules together drop 1, the second 3, 2 and 4, while 9 stays because nothing lists
  // it elsewhere.
  const Case cases[] = {
      {"no rules", {}, {"1", "2", "3", "4", "5", "6", "7", "3", "9"}, {}},
      {"duplicates of the list, of elsewhere and of each other",
       {.dedupe = true, .min_price_micros = {}, .max_price_micros = {}, .listed_elsewhere = {"9"}},
       {"2", "3", "4", "5", "6", "7"},
       {messages::DuplicatesSkipped(3)}},
      {"price bounds, both inclusive; prices that do not read are kept",
       {.dedupe = false,
        .min_price_micros = 10'000'000,
        .max_price_micros = 20'000'000,
        .listed_elsewhere = {}},
       {"1", "3", "5", "6", "7", "3", "9"},
       {messages::OutOfRangeSkipped(2)}},
      {"both",
       {.dedupe = true,
        .min_price_micros = 10'000'000,
        .max_price_micros = 20'000'000,
        .listed_elsewhere = {}},
       {"3", "5", "6", "7", "9"},
       {messages::DuplicatesSkipped(2), messages::OutOfRangeSkipped(2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    item_list_.ClearList();
    item_list_.AppendRow(listed);
    context_.rules = c.rules;
    const auto lines = Add(items, static_cast<int>(c.added.size()));
    std::vector<ItemListRow> expected = {listed};
    // Each expected row comes from the first FoundItem with that ID; the two items with ID 3 are
    // identical anyway.
    for (const std::string& id : c.added) {
      for (const FoundItem& item : items) {
        if (item.id == id) {
          expected.push_back(RowOf(item, origin));
          break;
        }
      }
    }
    EXPECT_THAT(Rows(), ElementsAreArray(expected));
    // ScanDone is expected to carry the whole list's count, the listed row included. With no rules
    // that is 1 + 9 = 10, not the 9 added.
    std::vector<std::string> expected_lines = {
        messages::ItemsFound(std::to_string(items.size())),
        messages::ScanDone(static_cast<int>(expected.size()))};
    expected_lines.insert(expected_lines.end(), c.tail.begin(), c.tail.end());
    EXPECT_THAT(lines, ElementsAreArray(expected_lines));
  }
}

}  // namespace
}  // namespace collect
