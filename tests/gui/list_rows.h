#pragma once

#include <string>
#include <vector>

#include <QTreeWidget>

namespace gui {

// A row of the item list as the seller sees it: name, price, address and ID,
// in UTF-8.
using ListRow = std::vector<std::string>;

inline std::vector<ListRow> ListRows(const QTreeWidget& list) {
  std::vector<ListRow> rows;
  for (int row = 0; row < list.topLevelItemCount(); ++row) {
    ListRow cells;
    for (int column = 0; column < list.columnCount(); ++column) {
      cells.push_back(list.topLevelItem(row)->text(column).toStdString());
    }
    rows.push_back(cells);
  }
  return rows;
}

}  // namespace gui
