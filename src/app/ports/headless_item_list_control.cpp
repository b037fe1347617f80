#include "app/ports/headless_item_list_control.h"

#include <cstddef>

namespace app {
namespace {

bool IsColumn(int column) { return column >= 0 && column < kItemListColumnCount; }

}  // namespace

int HeadlessItemListControl::AppendRow() {
  rows_.emplace_back();
  return RowCount() - 1;
}

void HeadlessItemListControl::SetCell(int row, int column, std::string_view text) {
  if (!HasRow(row) || !IsColumn(column)) return;
  rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)] = text;
}

std::string HeadlessItemListControl::Cell(int row, int column) const {
  if (!HasRow(row) || !IsColumn(column)) return {};
  return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

int HeadlessItemListControl::RowCount() const { return static_cast<int>(rows_.size()); }

std::vector<int> HeadlessItemListControl::SelectedRows() const {
  std::vector<int> selected;
  for (int row = 0; row < RowCount(); ++row) {
    if (rows_[static_cast<std::size_t>(row)].selected) selected.push_back(row);
  }
  return selected;
}

void HeadlessItemListControl::SelectRow(int row) {
  if (HasRow(row)) rows_[static_cast<std::size_t>(row)].selected = true;
}

void HeadlessItemListControl::DeselectRow(int row) {
  if (HasRow(row)) rows_[static_cast<std::size_t>(row)].selected = false;
}

void HeadlessItemListControl::RemoveRow(int row) {
  if (HasRow(row)) rows_.erase(rows_.begin() + row);
}

void HeadlessItemListControl::RemoveAllRows() { rows_.clear(); }

bool HeadlessItemListControl::HasRow(int row) const { return row >= 0 && row < RowCount(); }

}  // namespace app
