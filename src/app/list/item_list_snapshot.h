#pragma once

#include <vector>

#include "app/list/item_list_row.h"

namespace common {
class UiThread;
}

namespace app {

class ItemList;

// Every row of the list, read in one step on the window thread, so no other
// thread's change lands halfway through.
std::vector<ItemListRow> SnapshotRows(common::UiThread& ui_thread, const ItemList& item_list);

}  // namespace app
