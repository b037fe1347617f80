#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// The item list control ("超级列表框1"): a report-style list of
// kItemListColumnCount text columns with multiple selection. Called only on
// the window thread. Indexes outside the rows or columns are ignored by
// writers and read as empty text.
class ItemListControl {
 public:
  ItemListControl() = default;
  virtual ~ItemListControl() = default;
  // A port stands for one control: copying one through a reference would
  // overwrite the control it refers to.
  ItemListControl(const ItemListControl&) = delete;
  ItemListControl& operator=(const ItemListControl&) = delete;

  // Adds a row of empty cells at the end and returns its index.
  virtual int AppendRow() = 0;
  virtual void SetCell(int row, int column, std::string_view text) = 0;
  virtual std::string Cell(int row, int column) const = 0;
  virtual int RowCount() const = 0;

  // Ascending row indexes.
  virtual std::vector<int> SelectedRows() const = 0;
  // Adds the row to the selection; other selected rows stay selected.
  virtual void SelectRow(int row) = 0;
  // Takes the row out of the selection; other selected rows stay selected.
  virtual void DeselectRow(int row) = 0;

  // Rows below move up one index and keep their selection.
  virtual void RemoveRow(int row) = 0;
  virtual void RemoveAllRows() = 0;
};

}  // namespace app
