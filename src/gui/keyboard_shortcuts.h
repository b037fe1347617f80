#pragma once

class QAction;
class QToolBar;

namespace gui {

class CollectPage;

// Keys for the main actions, each named in its control's tooltip: Ctrl+1 to
// Ctrl+6 for the toolbar's pages and Ctrl+Q for its exit, Enter in the address
// box for "添加到列表", Delete in the item list for "删除", Ctrl+V there for
// the list menu's "粘贴", and keys for the list and run buttons. A key does
// what a click does, and nothing while its button is disabled.
void AddKeyboardShortcuts(QToolBar& toolbar, CollectPage& page, QAction& paste);

}  // namespace gui
