#include "app/list/item_list_snapshot.h"

#include <cstddef>

#include "app/list/item_list.h"
#include "common/ui_thread.h"

namespace app {

std::vector<ItemListRow> SnapshotRows(common::UiThread& ui_thread, const ItemList& item_list) {
  return ui_thread.Call([&] {
    std::vector<ItemListRow> rows(static_cast<std::size_t>(item_list.RowCount()));
    for (std::size_t row = 0; row < rows.size(); ++row) {
      for (int column = 0; column < kItemListColumnCount; ++column) {
        rows[row][static_cast<std::size_t>(column)] =
            item_list.CellText(static_cast<int>(row), column);
      }
    }
    return rows;
  });
}

}  // namespace app
