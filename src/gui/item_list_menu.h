#pragma once

#include <filesystem>

#include "gui/found_items_intake.h"

class QMenu;
class QWidget;

namespace common {
class UiThread;
}

namespace app {
class ItemList;
class Prompts;
class Shell;
}  // namespace app

namespace gui {

// What the list's context menu acts on; everything must outlive the menu.
struct ItemListMenuContext {
  common::UiThread& ui_thread;
  app::ItemList& item_list;
  app::Prompts& prompts;
  app::Shell& shell;
  std::filesystem::path data_directory;  // where the spreadsheet view is written
  FoundItemsTarget found_items;          // where "粘贴" and "从网页或文本导入" add
};

// "列表菜单": open, view, copy and delete the list's current rows, add the
// items a page file or the clipboard names, and check a written package.
// "粘贴" is found by that object name too, to be given its key.
QMenu* NewItemListMenu(const ItemListMenuContext& context, QWidget* parent);

}  // namespace gui
