#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/list/item_list_row.h"

namespace common {
class UiThread;
}

namespace app {

class ItemListControl;
class TextControl;

// The item list ("超级列表框1") with its count label ("透明标签4"). Callable
// from any thread: each operation is one step on the window thread while the
// caller waits. Every operation that adds or removes rows writes the new count
// in that same step, so the label never lags behind the list.
class ItemList {
 public:
  ItemList(common::UiThread& ui_thread, ItemListControl& list, TextControl& count_label);

  // Adds an empty row at the end and returns its index.
  int AppendRow();
  // Adds a row together with its cells. Prefer it to AppendRow + SetCell off
  // the window thread: a row deleted by the user in between would shift the
  // index, and the cells would land in another thread's row.
  int AppendRow(const ItemListRow& cells);
  // Ignored outside the list.
  void SetCell(int row, int column, std::string_view text);
  // Empty outside the list.
  std::string CellText(int row, int column) const;
  int RowCount() const;

  // The lowest selected index, or -1.
  int CurrentRow() const;
  std::vector<int> SelectedRows() const;
  // Adds the row to the selection.
  void SelectRow(int row);

  // For each selected row's name, in ascending row order, deletes the first
  // row from the top with that name (ignoring ASCII case), then writes the
  // count. The deleted row need not be the selected one.
  void DeleteSelectedRows();
  // Deletes exactly these rows (ascending indexes; others are ignored), then
  // writes the count.
  void RemoveRows(const std::vector<int>& rows);
  // Takes these rows out of the selection.
  void DeselectRows(const std::vector<int>& rows);
  void ClearList();

 private:
  void ShowCount();  // on the window thread

  common::UiThread& ui_thread_;
  ItemListControl& list_;
  TextControl& count_label_;
};

}  // namespace app
