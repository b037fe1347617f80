#pragma once

namespace app {

class TextControl;
class ItemListControl;
class LogControl;

// The working controls of the main window, as the core sees them. Whoever owns
// the controls hands them over in the window's start state: empty list, count
// "0", empty log, address box "请输入宝贝地址". To put another control in one
// place (an echoing log, a watched list), build the struct with that member
// changed.
struct MainWindowControls {
  ItemListControl& item_list;
  TextControl& count_label;
  LogControl& operation_log;
  TextControl& address_box;
};

}  // namespace app
