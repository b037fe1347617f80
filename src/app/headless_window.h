#pragma once

#include "app/headless_item_list_control.h"
#include "app/headless_log_control.h"
#include "app/headless_text_control.h"
#include "app/main_window_controls.h"

namespace app {

// The main window's working controls as plain data, for the command line and
// the tests. Like any window, touch it only on the window thread.
class HeadlessWindow final : public MainWindowControls {
 public:
  HeadlessWindow();

  ItemListControl& ItemListPort() override;
  TextControl& CountLabelPort() override;
  LogControl& OperationLogPort() override;
  TextControl& AddressBoxPort() override;

 private:
  HeadlessItemListControl item_list_;
  HeadlessTextControl count_label_;
  HeadlessLogControl operation_log_;
  HeadlessTextControl address_box_;
};

}  // namespace app
