#include "gui/qt_item_list_control.h"

#include <algorithm>
#include <memory>

#include <QByteArray>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

#include "app/list/item_list_row.h"
#include "gui/gbk_qstring.h"
#include "gui/readable_name.h"

namespace gui {
namespace {

bool IsColumn(int column) { return column >= 0 && column < app::kItemListColumnCount; }

// A cell's bytes as they were set. The shown text is their Unicode
// conversion, in which bytes that are not GBK become "?", and a name is shown
// readable; the list's rows must still reach the list file and the package
// unchanged.
constexpr int kBytesRole = Qt::UserRole;

QString Shown(int column, std::string_view text) {
  const QString unicode = QStringFromGbk(text);
  return column == app::kNameColumn ? ReadableName(unicode) : unicode;
}

}  // namespace

QtItemListControl::QtItemListControl(QTreeWidget& widget) : widget_(widget) {}

int QtItemListControl::AppendRow() {
  widget_.addTopLevelItem(new QTreeWidgetItem());  // the widget owns its rows
  return widget_.topLevelItemCount() - 1;
}

void QtItemListControl::SetCell(int row, int column, std::string_view text) {
  QTreeWidgetItem* item = widget_.topLevelItem(row);
  if (item == nullptr || !IsColumn(column)) return;
  item->setText(column, Shown(column, text));
  item->setData(column, kBytesRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

std::string QtItemListControl::Cell(int row, int column) const {
  const QTreeWidgetItem* item = widget_.topLevelItem(row);
  if (item == nullptr || !IsColumn(column)) return {};
  const QVariant bytes = item->data(column, kBytesRole);
  if (!bytes.isValid()) return GbkFromQString(item->text(column));
  const QByteArray array = bytes.toByteArray();
  return {array.constData(), static_cast<std::size_t>(array.size())};
}

int QtItemListControl::RowCount() const { return widget_.topLevelItemCount(); }

std::vector<int> QtItemListControl::SelectedRows() const {
  std::vector<int> rows;
  for (QTreeWidgetItem* item : widget_.selectedItems()) {
    rows.push_back(widget_.indexOfTopLevelItem(item));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void QtItemListControl::SelectRow(int row) {
  if (QTreeWidgetItem* item = widget_.topLevelItem(row)) item->setSelected(true);
}

void QtItemListControl::DeselectRow(int row) {
  if (QTreeWidgetItem* item = widget_.topLevelItem(row)) item->setSelected(false);
}

void QtItemListControl::RemoveRow(int row) {
  std::unique_ptr<QTreeWidgetItem> removed(widget_.takeTopLevelItem(row));
}

void QtItemListControl::RemoveAllRows() { widget_.clear(); }

}  // namespace gui
