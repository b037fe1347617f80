#pragma once

namespace app {

class TextControl;
class ItemListControl;
class LogControl;

// The working controls of the main window, as the core sees them. An adapter
// hands them over in the window's start state: empty list, count "0", empty
// log, address box "请输入宝贝地址".
class MainWindowControls {
 public:
  virtual ~MainWindowControls() = default;

  virtual ItemListControl& ItemListPort() = 0;
  virtual TextControl& CountLabelPort() = 0;
  virtual LogControl& OperationLogPort() = 0;
  virtual TextControl& AddressBoxPort() = 0;
};

}  // namespace app
