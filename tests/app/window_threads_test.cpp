// Workers and scanners call the window's model from their own threads at the
// same time; each call is one step on the window thread.
#include <cstdio>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ports/item_list_control.h"
#include "common/encoding.h"
#include "window_fixture.h"

using namespace common::literals;

namespace app {
namespace {

// Five threads of two hundred rows each, a thousand rows in all.
constexpr int kThreads = 5;
constexpr int kRowsPerThread = 200;

// The text names its thread, row and column, so any cell can be traced to its writer and a mixed
// row shows up.
std::string CellFor(int thread, int row, int column) {
  return "t" + std::to_string(thread) + " r" + std::to_string(row) + " c" + std::to_string(column);
}

// Every tenth line is long (over 200 bytes), so a split would show.
std::string LineFor(int thread, int row) {
  // Lines start with two spaces and end with CRLF; every row divisible by ten adds forty copies of
  // the GBK word.
  std::string line = "  t" + std::to_string(thread) + " r" + std::to_string(row);
  if (row % 10 == 0) {
    for (int i = 0; i < 40; ++i) line += "宝贝"_gbk;
  }
  return line + "\r\n";
}

// Which thread and row a cell text names; {-1, -1} when it names none.
std::pair<int, int> OwnerOf(const std::string& cell) {
  int thread = -1;
  int row = -1;
  int column = -1;
  // All three numbers must parse, so only a whole cell text counts.
  if (std::sscanf(cell.c_str(), "t%d r%d c%d", &thread, &row, &column) != 3) return {-1, -1};
  return {thread, row};
}

TEST_F(WindowTest, ThreadsAtOnceKeepTheirOwnRowsAndWholeLines) {
  // The latch releases all threads together so that their calls overlap.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int r = 0; r < kRowsPerThread; ++r) {
        // No thread deletes rows in this test, so the returned index stays valid for the rest of
        // this row's calls.
        const int row = item_list_.AppendRow();
        for (int column = 0; column < kItemListColumnCount; ++column) {
          item_list_.SetCell(row, column, CellFor(t, r, column));
        }
        // Reading back at once checks that the row still holds this thread's cells.
        EXPECT_EQ(item_list_.CellText(row, kIdColumn), CellFor(t, r, kIdColumn));
        // Even rows are selected so the expected selection can be rebuilt from the cell texts
        // afterwards.
        if (r % 2 == 0) item_list_.SelectRow(row);
        log_.AppendLog(LineFor(t, r));
      }
    });
  }
  for (auto& thread : threads) thread.join();

  constexpr int kRows = kThreads * kRowsPerThread;
  ASSERT_EQ(item_list_.RowCount(), kRows);
  EXPECT_EQ(CountText(), std::to_string(kRows));
  std::set<std::pair<int, int>> owners;
  std::vector<int> last_row_of(kThreads, -1);
  std::vector<int> expected_selection;
  for (int row = 0; row < kRows; ++row) {
    // Rows interleave across threads; the name column tells which thread and row own each one.
    const auto owner = OwnerOf(item_list_.CellText(row, kNameColumn));
    ASSERT_NE(owner.first, -1) << "row " << row;
    for (int column = 0; column < kItemListColumnCount; ++column) {
      ASSERT_EQ(item_list_.CellText(row, column), CellFor(owner.first, owner.second, column))
          << "row " << row;
    }
    // A thread's rows must appear in the order that thread appended them.
    EXPECT_GT(owner.second, last_row_of[static_cast<std::size_t>(owner.first)]);
    last_row_of[static_cast<std::size_t>(owner.first)] = owner.second;
    owners.insert(owner);
    if (owner.second % 2 == 0) expected_selection.push_back(row);
  }
  // A thousand distinct owners means no row was lost or written twice.
  EXPECT_EQ(owners.size(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(item_list_.SelectedRows(), expected_selection);

  const std::string log = LogText();
  std::vector<int> next_line_of(kThreads, 0);
  std::size_t lines = 0;
  // Splits the log at CRLF; each line must equal its thread's next expected line, which proves
  // lines are whole and kept in each thread's order.
  for (std::size_t begin = 0; begin < log.size();) {
    const std::size_t end = log.find("\r\n", begin);
    ASSERT_NE(end, std::string::npos) << "log ends inside a line";
    const std::string line = log.substr(begin, end + 2 - begin);
    int thread = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "  t%d", &thread), 1) << line;
    ASSERT_TRUE(thread >= 0 && thread < kThreads) << line;
    auto& next = next_line_of[static_cast<std::size_t>(thread)];
    ASSERT_EQ(line, LineFor(thread, next)) << "line " << lines;
    ++next;
    ++lines;
    begin = end + 2;
  }
  EXPECT_EQ(lines, static_cast<std::size_t>(kRows));
}

TEST_F(WindowTest, RowsAppendedWithTheirCellsStayWholeWhileRowsAreDeleted) {
  constexpr int kAppenders = kThreads - 1;
  constexpr int kDeletions = kRowsPerThread;
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kAppenders; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int r = 0; r < kRowsPerThread; ++r) {
        item_list_.AppendRow(
            {CellFor(t, r, 0), CellFor(t, r, 1), CellFor(t, r, 2), CellFor(t, r, 3)});
      }
    });
  }
  // The last thread deletes while the others append: selecting row 0 and then deleting removes the
  // first row, if there is one.
  threads.emplace_back([&] {
    start.arrive_and_wait();
    for (int i = 0; i < kDeletions; ++i) {
      item_list_.SelectRow(0);  // no row yet: selects nothing, deletes nothing
      item_list_.DeleteSelectedRows();
    }
  });
  for (auto& thread : threads) thread.join();

  // How many rows remain depends on timing, so only the count label and the wholeness of each row
  // are checked.
  const int rows = item_list_.RowCount();
  EXPECT_EQ(CountText(), std::to_string(rows));
  for (int row = 0; row < rows; ++row) {
    const auto owner = OwnerOf(item_list_.CellText(row, kNameColumn));
    ASSERT_NE(owner.first, -1) << "row " << row;
    for (int column = 0; column < kItemListColumnCount; ++column) {
      ASSERT_EQ(item_list_.CellText(row, column), CellFor(owner.first, owner.second, column))
          << "row " << row;
    }
  }
}

TEST_F(WindowTest, CallsFromTheWindowThreadRunInline) {
  // Every call here is made from the window thread itself and must complete there inline.
  ui_thread_.Invoke([this] {
    address_box_.ChangeMode(CollectionMode::kList);
    address_box_.OnMousePress();
    address_box_.OnFocusLost();
    const int row = item_list_.AppendRow();
    item_list_.SetCell(row, kNameColumn, "a");
    item_list_.AppendRow({"a", "", "", "2"});
    item_list_.SelectRow(1);
    EXPECT_EQ(item_list_.CurrentRow(), 1);
    EXPECT_EQ(item_list_.SelectedRows(), std::vector<int>{1});
    item_list_.DeleteSelectedRows();
    EXPECT_EQ(item_list_.RowCount(), 1);
    EXPECT_EQ(item_list_.CellText(0, kIdColumn), "2");
    item_list_.ClearList();
    log_.AppendLog("  inline\r\n");
    log_.AppendLogLine("  inline\r\n");
  });
  EXPECT_EQ(address_box_.Text(), "请输入列表地址"_gbk);
  EXPECT_EQ(item_list_.RowCount(), 0);
  EXPECT_EQ(CountText(), "0");
  // rfind at position 0 checks that the log begins with the plain line, which was appended before
  // the stamped one.
  EXPECT_EQ(LogText().rfind("  inline\r\n", 0), 0u);
}

}  // namespace
}  // namespace app
