#include "app/list/item_list.h"

#include <cstddef>
#include <string>
#include <unordered_map>

#include "app/ports/item_list_control.h"
#include "app/ports/text_control.h"
#include "common/gbk_text.h"
#include "common/ui_thread.h"

namespace app {
namespace {}  // namespace

ItemList::ItemList(common::UiThread& ui_thread, ItemListControl& list, TextControl& count_label)
    : ui_thread_(ui_thread), list_(list), count_label_(count_label) {}

int ItemList::AppendRow() { return AppendRow(ItemListRow{}); }

int ItemList::AppendRow(const ItemListRow& cells) {
  return ui_thread_.Call([&] {
    const int row = list_.AppendRow();
    for (int column = 0; column < kItemListColumnCount; ++column) {
      list_.SetCell(row, column, cells[static_cast<std::size_t>(column)]);
    }
    ShowCount();
    return row;
  });
}

void ItemList::SetCell(int row, int column, std::string_view text) {
  ui_thread_.Invoke([&] { list_.SetCell(row, column, text); });
}

std::string ItemList::CellText(int row, int column) const {
  return ui_thread_.Call([&] { return list_.Cell(row, column); });
}

int ItemList::RowCount() const {
  return ui_thread_.Call([this] { return list_.RowCount(); });
}

int ItemList::CurrentRow() const {
  return ui_thread_.Call([this] {
    const auto selected = list_.SelectedRows();
    return selected.empty() ? -1 : selected.front();
  });
}

std::vector<int> ItemList::SelectedRows() const {
  return ui_thread_.Call([this] { return list_.SelectedRows(); });
}

void ItemList::SelectRow(int row) {
  ui_thread_.Invoke([&] { list_.SelectRow(row); });
}

void ItemList::DeleteSelectedRows() {
  ui_thread_.Invoke([this] {
    // Deleting "the first row from the top" once per selected name comes to
    // deleting, for each name, its first k rows, where k is how often that
    // name is selected. One pass over the list instead of one per name.
    std::unordered_map<std::string, int> pending;
    for (const int row : list_.SelectedRows()) {
      ++pending[common::FoldAsciiCase(list_.Cell(row, kNameColumn))];
    }
    std::vector<int> doomed;
    for (int row = 0; row < list_.RowCount() && !pending.empty(); ++row) {
      const auto name = pending.find(common::FoldAsciiCase(list_.Cell(row, kNameColumn)));
      if (name == pending.end()) continue;
      doomed.push_back(row);
      if (--name->second == 0) pending.erase(name);
    }
    for (auto row = doomed.rbegin(); row != doomed.rend(); ++row) list_.RemoveRow(*row);
    ShowCount();
  });
}

void ItemList::RemoveRows(const std::vector<int>& rows) {
  ui_thread_.Invoke([&] {
    // From the bottom, so the rows still to go keep their indexes.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) list_.RemoveRow(*row);
    ShowCount();
  });
}

void ItemList::DeselectRows(const std::vector<int>& rows) {
  ui_thread_.Invoke([&] {
    for (const int row : rows) list_.DeselectRow(row);
  });
}

void ItemList::ClearList() {
  ui_thread_.Invoke([this] {
    list_.RemoveAllRows();
    ShowCount();
  });
}

void ItemList::ShowCount() { count_label_.SetText(std::to_string(list_.RowCount())); }

}  // namespace app
