#include "gui/item_list_menu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "app/list/item_list.h"
#include "app/list/item_list_row.h"
#include "app/list/spreadsheet_view.h"
#include "app/ports/prompts.h"
#include "app/ports/shell.h"
#include "common/encoding.h"
#include "gui/design_name.h"
#include "gui/gbk_qstring.h"
#include "gui/package_check_window.h"

using namespace common::literals;

namespace gui {
namespace {

// With no row selected the current row is -1 and its cells read empty.
std::string CurrentCell(const app::ItemList& item_list, int column) {
  return item_list.CellText(item_list.CurrentRow(), column);
}

void CopyText(const std::string& gbk) {
  QGuiApplication::clipboard()->setText(QStringFromGbk(gbk));
}

}  // namespace

QMenu* NewItemListMenu(const ItemListMenuContext& context, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(Utf8("列表菜单"));
  // Bound to nothing, as the design has it: "导出列表" beside the list exports.
  menu->addAction(Utf8("导出宝贝列表"));
  menu->addAction(Utf8("从网页或文本导入"), menu,
                  [context] { ImportItemsFromFile(context.found_items, context.prompts); });
  menu->addAction(Utf8("在浏览器中打开宝贝链接"), menu, [context] {
    context.shell.OpenAddress(CurrentCell(context.item_list, app::kAddressColumn));
  });
  menu->addAction(Utf8("用表格软件打开宝贝列表"), menu, [context] {
    app::OpenSpreadsheetView(context.ui_thread, context.item_list, context.prompts, context.shell,
                             context.data_directory);
  });
  menu->addSeparator();
  menu->addAction(Utf8("复制宝贝地址"), menu,
                  [context] { CopyText(CurrentCell(context.item_list, app::kAddressColumn)); });
  menu->addAction(Utf8("复制宝贝名称"), menu,
                  [context] { CopyText(CurrentCell(context.item_list, app::kNameColumn)); });
  QAction* paste = menu->addAction(Utf8("粘贴"), menu,
                                   [context] { PasteItems(context.found_items, context.prompts); });
  paste->setObjectName(paste->text());
  menu->addAction(Utf8("删除选中宝贝"), menu,
                  [context] { context.item_list.DeleteSelectedRows(); });
  menu->addSeparator();
  auto* package_check = new PackageCheckWindow(parent);
  menu->addAction(Utf8("校验数据包"), menu, [context, package_check] {
    const std::optional<std::string> package = context.prompts.AskOpenFile(
        {.filter = "淘宝助理数据包(*.csv)|*.csv"_gbk, .default_extension = ".csv"});
    if (package) package_check->Open(common::PathFromText(*package));
  });
  return menu;
}

}  // namespace gui
