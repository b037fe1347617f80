#include "gui/qt_item_list_control.h"

#include <string>

#include <gtest/gtest.h>

#include <QTreeWidget>

#include "app/list/item_list_row.h"
#include "common/encoding.h"

namespace gui {
namespace {

// The list shows names readable and hands back every cell's bytes as they
// were set, so the list file and the package get the name as collected.
TEST(QtItemListControlTest, ShowsNamesReadableAndKeepsTheirBytes) {
  const struct {
    const char* name;
    int column;
    std::string stored;  // GBK
    const char* shown;   // UTF-8
  } kCases[] = {
      {"title with references and a line break", app::kNameColumn,
       common::Utf8ToGbk("韩版&amp;真皮\r\n手提包 &#39;2024&#39;"), "韩版&真皮 手提包 '2024'"},
      {"link text with a tab and no-break spaces", app::kNameColumn,
       common::Utf8ToGbk("纯棉\t袜子&nbsp;&nbsp;5双"), "纯棉 袜子  5双"},
      {"a name that is not GBK", app::kNameColumn, "\xff\xff&lt;", "?\?<"},
      {"an address keeps its references", app::kAddressColumn,
       "https://item.taobao.com/item.htm?id=1&amp;spm=a\tb",
       "https://item.taobao.com/item.htm?id=1&amp;spm=a\tb"},
      {"a price as found", app::kPriceColumn, "&yen;12.50", "&yen;12.50"},
  };
  QTreeWidget widget;
  widget.setColumnCount(app::kItemListColumnCount);
  QtItemListControl list(widget);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const int row = list.AppendRow();
    list.SetCell(row, c.column, c.stored);
    EXPECT_EQ(list.Cell(row, c.column), c.stored);
    EXPECT_EQ(widget.topLevelItem(row)->text(c.column).toStdString(), c.shown);
  }
}

}  // namespace
}  // namespace gui
