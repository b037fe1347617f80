#include "port_conformance.h"

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "app/list/item_list_row.h"
#include "app/ports/item_list_control.h"
#include "app/ports/log_control.h"
#include "app/ports/text_control.h"
#include "common/encoding.h"

using namespace common::literals;

namespace app {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Texts a control must hand back byte for byte: nothing trimmed or converted.
std::vector<std::string> SampleTexts() {
  return {
      "韩版修身连衣裙 2015新款"_gbk,
      "  padded both ends  ",
      "\xE3\x80\x80全角空格\xE3\x80\x80"_gbk,
      "Mixed Case http://item.taobao.com/item.htm?id=41234567890",
      "",
  };
}

}  // namespace

std::string PortAdapterName(const testing::TestParamInfo<PortAdapter>& info) {
  return info.param.name;
}

void PortConformanceTest::SetUp() {
  WindowUnderTest window = GetParam().make_window();
  owner_ = std::move(window.owner);
  window_.emplace(window.controls);
}

TEST_P(PortConformanceTest, StartsInTheWindowsStartState) {
  EXPECT_EQ(window_->item_list.RowCount(), 0);
  EXPECT_THAT(window_->item_list.SelectedRows(), IsEmpty());
  EXPECT_EQ(window_->count_label.Text(), "0");
  EXPECT_EQ(window_->operation_log.Text(), "");
  EXPECT_EQ(window_->address_box.Text(), "请输入宝贝地址"_gbk);
}

TEST_P(PortConformanceTest, RowsKeepTheirOwnCellsUnchanged) {
  auto& list = window_->item_list;
  const auto texts = SampleTexts();
  const auto text_of = [&](int row, int column) {
    return texts[static_cast<std::size_t>(row * kItemListColumnCount + column) % texts.size()];
  };
  for (int row = 0; row < 3; ++row) {
    ASSERT_EQ(list.AppendRow(), row);
    for (int column = 0; column < kItemListColumnCount; ++column) {
      EXPECT_EQ(list.Cell(row, column), "") << "a new row starts empty";
      list.SetCell(row, column, text_of(row, column));
    }
  }
  list.SetCell(1, kIdColumn, "rewritten");
  ASSERT_EQ(list.RowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < kItemListColumnCount; ++column) {
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      const bool rewritten = row == 1 && column == kIdColumn;
      EXPECT_EQ(list.Cell(row, column), rewritten ? "rewritten" : text_of(row, column));
    }
  }
}

// A cell read from a list file may hold bytes that are no GBK text; the list
// hands them on to the list file and the package as they came.
TEST_P(PortConformanceTest, CellsKeepBytesThatAreNotGbk) {
  auto& list = window_->item_list;
  const std::string kBytes[] = {
      "\x81\x20",                        // a lead byte with a trail byte no character has
      "price \xFF",                      // a byte that never starts a character
      "连衣裙"_gbk + "\x81",             // a lead byte with nothing after it
      "韩"_gbk + "\xA1\x7F" + "版"_gbk,  // a pair no character has, inside text
      std::string("a\0b", 3),            // a NUL inside the cell
  };
  const int row = list.AppendRow();
  for (const auto& bytes : kBytes) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    list.SetCell(row, kNameColumn, bytes);
    EXPECT_EQ(list.Cell(row, kNameColumn), bytes);
  }
}

TEST_P(PortConformanceTest, IndexesOutsideTheListChangeNothing) {
  auto& list = window_->item_list;
  list.AppendRow();
  list.SetCell(0, kNameColumn, "kept");
  const struct {
    int row;
    int column;
  } kOutside[] = {{-1, 0}, {1, 0}, {0, -1}, {0, kItemListColumnCount}};
  for (const auto& at : kOutside) {
    SCOPED_TRACE(testing::Message() << "row " << at.row << " column " << at.column);
    list.SetCell(at.row, at.column, "stray");
    EXPECT_EQ(list.Cell(at.row, at.column), "");
  }
  for (const int row : {-1, 1}) {
    list.SelectRow(row);
    list.DeselectRow(row);
    list.RemoveRow(row);
  }
  EXPECT_EQ(list.RowCount(), 1);
  EXPECT_EQ(list.Cell(0, kNameColumn), "kept");
  EXPECT_THAT(list.SelectedRows(), IsEmpty());
}

TEST_P(PortConformanceTest, SelectionGrowsAndShrinksRowByRowListingRowsAscending) {
  auto& list = window_->item_list;
  for (int row = 0; row < 5; ++row) list.AppendRow();
  list.SelectRow(3);
  list.SelectRow(1);
  list.SelectRow(3);
  list.SelectRow(4);
  EXPECT_THAT(list.SelectedRows(), ElementsAre(1, 3, 4));
  list.DeselectRow(3);
  list.DeselectRow(0);  // not selected: nothing changes
  EXPECT_THAT(list.SelectedRows(), ElementsAre(1, 4));
}

TEST_P(PortConformanceTest, RemovingARowMovesTheRowsBelowWithTheirSelection) {
  auto& list = window_->item_list;
  for (const char* name : {"a", "b", "c", "d"}) {
    list.SetCell(list.AppendRow(), kNameColumn, name);
  }
  list.SelectRow(1);
  list.SelectRow(3);

  list.RemoveRow(0);
  ASSERT_EQ(list.RowCount(), 3);
  EXPECT_EQ(list.Cell(0, kNameColumn), "b");
  EXPECT_EQ(list.Cell(2, kNameColumn), "d");
  EXPECT_THAT(list.SelectedRows(), ElementsAre(0, 2));

  list.RemoveRow(0);  // a selected row takes its selection with it
  EXPECT_EQ(list.Cell(0, kNameColumn), "c");
  EXPECT_THAT(list.SelectedRows(), ElementsAre(1));
}

TEST_P(PortConformanceTest, RemovingAllRowsLeavesNoCellsOrSelection) {
  auto& list = window_->item_list;
  list.SetCell(list.AppendRow(), kNameColumn, "gone");
  list.SelectRow(0);
  list.RemoveAllRows();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_THAT(list.SelectedRows(), IsEmpty());
  ASSERT_EQ(list.AppendRow(), 0);
  EXPECT_EQ(list.Cell(0, kNameColumn), "");
  EXPECT_THAT(list.SelectedRows(), IsEmpty());
}

TEST_P(PortConformanceTest, LabelAndAddressBoxHoldTextsUnchanged) {
  for (const auto& text : SampleTexts()) {
    SCOPED_TRACE(text);
    window_->count_label.SetText(text);
    EXPECT_EQ(window_->count_label.Text(), text);
    window_->address_box.SetText(text);
    EXPECT_EQ(window_->address_box.Text(), text);
  }
}

TEST_P(PortConformanceTest, LogAppendsAtTheEndUnchanged) {
  auto& log = window_->operation_log;
  std::string expected;
  for (const auto& text : SampleTexts()) {
    const auto line = text + "\r\n";
    log.AppendText(line);
    expected += line;
  }
  log.AppendText("");
  log.AppendText("no line end");
  EXPECT_EQ(log.Text(), expected + "no line end");
}

}  // namespace app
