#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/list/item_list_row.h"
#include "app/ports/item_list_control.h"

namespace app {

class HeadlessItemListControl final : public ItemListControl {
 public:
  int AppendRow() override;
  void SetCell(int row, int column, std::string_view text) override;
  std::string Cell(int row, int column) const override;
  int RowCount() const override;
  std::vector<int> SelectedRows() const override;
  void SelectRow(int row) override;
  void DeselectRow(int row) override;
  void RemoveRow(int row) override;
  void RemoveAllRows() override;

 private:
  struct Row {
    ItemListRow cells;
    bool selected = false;
  };

  bool HasRow(int row) const;

  std::vector<Row> rows_;
};

}  // namespace app
