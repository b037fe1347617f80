#pragma once

namespace app {

class EditControl;
class ItemListControl;
class LabelControl;
class LogControl;

// The working controls of the main window, as the core sees them. An adapter
// hands them over in the window's start state: empty list, count "0", empty
// log, address box "请输入宝贝地址".
class MainWindowControls {
 public:
  virtual ~MainWindowControls() = default;

  virtual ItemListControl& ItemListPort() = 0;
  virtual LabelControl& CountLabelPort() = 0;
  virtual LogControl& OperationLogPort() = 0;
  virtual EditControl& AddressBoxPort() = 0;
};

}  // namespace app
