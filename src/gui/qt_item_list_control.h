#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/ports/item_list_control.h"

class QTreeWidget;

namespace gui {

// The item list port over the list widget "超级列表框1". A cell shows its text
// converted from GBK, a name readable (ReadableName), and hands back the exact
// bytes it was set with, those that are not GBK included.
class QtItemListControl final : public app::ItemListControl {
 public:
  explicit QtItemListControl(QTreeWidget& widget);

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
  QTreeWidget& widget_;
};

}  // namespace gui
