/*
 * Checks ItemList on the WindowTest fixture. Appending and clearing rows keep the count label in
 * step, and cells outside the list read as empty. CurrentRow is the lowest selected row.
 * DeleteSelectedRows removes rows by the names of the selection, not by their positions.
 */
#include "app/list/item_list.h"

#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "common/encoding.h"
#include "window_fixture.h"

using namespace common::literals;

namespace app {
namespace {

using common::Utf8ToGbk;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

struct DeleteCase {
  const char* name;
  std::vector<const char*> names;  // column 0 of rows 0, 1, ... (UTF-8)
  std::vector<int> selected;
  std::vector<const char*> kept;  // ids ("r" + original row) left, top to bottom
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.name; }

// For each selected row, the topmost row whose name matches, ignoring ASCII case only, is deleted,
// whichever row was selected. In the repeated case, selections 2 and 3 give the names y and x, so
// r2 and the first x, r0, go. In the later-name case, row 2's name A finds r2 because r0 is
// already gone.
const DeleteCase kDeleteCases[] = {
    {"SameNameDeletesTheUpperRow", {"A", "A"}, {1}, {"r1"}},
    {"NamesDifferingInCaseMatch", {"Nike Air", "nike AIR"}, {1}, {"r1"}},
    {"ChineseNamesMatchExactly", {"连衣裙", "衬衫", "连衣裙"}, {2}, {"r1", "r2"}},
    // 癆 is B0 41 and 癮 B0 61 in GBK: trail bytes with the values of 'A' and 'a'.
    {"TrailBytesAreNotLetters", {"癆", "癮"}, {1}, {"r0"}},
    {"PrefixIsNotTheName", {"ab", "a"}, {1}, {"r0"}},
    {"EmptyNamesMatchEachOther", {"", "x", ""}, {2}, {"r1", "r2"}},
    {"RepeatedNameDeletesThatManyFromTheTop", {"x", "X", "y", "x"}, {2, 3}, {"r1", "r3"}},
    {"LaterNameFindsRowBelowAnEarlierDeletion", {"a", "b", "A"}, {0, 2}, {"r1"}},
    {"NoSelectionDeletesNothing", {"a", "b"}, {}, {"r0", "r1"}},
    {"AllSelectedEmptiesTheList", {"a", "b", "a"}, {0, 1, 2}, {}},
};

class DeleteSelectedRowsTest : public WindowTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteSelectedRowsTest, DeletesFirstRowsWithTheSelectedNames) {
  const auto& c = GetParam();
  for (std::size_t i = 0; i < c.names.size(); ++i) {
    // Ids are r plus the row's starting index, so the rows that remain can be told apart after
    // deletion.
    item_list_.AppendRow({Utf8ToGbk(c.names[i]), "", "", "r" + std::to_string(i)});
  }
  for (const int row : c.selected) item_list_.SelectRow(row);

  item_list_.DeleteSelectedRows();

  std::vector<std::string> kept;
  kept.reserve(c.kept.size());
  for (int row = 0; row < item_list_.RowCount(); ++row) {
    kept.push_back(item_list_.CellText(row, kIdColumn));
  }
  EXPECT_THAT(kept, ElementsAreArray(c.kept));
  // The count label must equal the number of rows left.
  EXPECT_EQ(CountText(), std::to_string(c.kept.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteSelectedRowsTest, testing::ValuesIn(kDeleteCases),
                         CaseName());

TEST_F(WindowTest, AppendingRowsWritesTheCount) {
  // AppendRow returns the new row's index, and a row given no cells is still counted.
  EXPECT_EQ(item_list_.AppendRow(), 0);
  EXPECT_EQ(CountText(), "1");
  EXPECT_EQ(item_list_.AppendRow({"名称"_gbk, "12.50", "http://a/", "123"}), 1);
  EXPECT_EQ(CountText(), "2");
  EXPECT_EQ(item_list_.RowCount(), 2);
  EXPECT_EQ(item_list_.CellText(1, kNameColumn), "名称"_gbk);
  EXPECT_EQ(item_list_.CellText(1, kPriceColumn), "12.50");
  EXPECT_EQ(item_list_.CellText(1, kAddressColumn), "http://a/");
  EXPECT_EQ(item_list_.CellText(1, kIdColumn), "123");
}

// Clearing an empty list still writes 0, and clearing drops the selection, so CurrentRow becomes
// -1.
TEST_F(WindowTest, ClearListEmptiesTheListAndWritesZero) {
  item_list_.ClearList();
  EXPECT_EQ(CountText(), "0");

  item_list_.AppendRow({"a", "", "", "1"});
  item_list_.AppendRow({"b", "", "", "2"});
  item_list_.SelectRow(1);
  item_list_.ClearList();
  EXPECT_EQ(item_list_.RowCount(), 0);
  EXPECT_EQ(item_list_.CurrentRow(), -1);
  EXPECT_EQ(CountText(), "0");
}

// The context menu reads CellText(CurrentRow(), column) even with no selection.
TEST_F(WindowTest, CellTextOutsideTheListIsEmpty) {
  item_list_.AppendRow({"a", "b", "c", "d"});
  // Row -1, a row past the end and a column past the last all give empty text.
  EXPECT_EQ(item_list_.CellText(item_list_.CurrentRow(), kAddressColumn), "");
  EXPECT_EQ(item_list_.CellText(item_list_.RowCount(), kNameColumn), "");
  EXPECT_EQ(item_list_.CellText(0, kItemListColumnCount), "");
}

// Selection order does not matter: after selecting 2 and then 0, CurrentRow is 0 and SelectedRows
// comes back in ascending order.
TEST_F(WindowTest, CurrentRowIsTheLowestSelectedRow) {
  for (int i = 0; i < 4; ++i) item_list_.AppendRow();
  EXPECT_EQ(item_list_.CurrentRow(), -1);
  EXPECT_THAT(item_list_.SelectedRows(), IsEmpty());
  item_list_.SelectRow(2);
  item_list_.SelectRow(0);
  EXPECT_EQ(item_list_.CurrentRow(), 0);
  EXPECT_THAT(item_list_.SelectedRows(), ElementsAre(0, 2));
}

}  // namespace
}  // namespace app
