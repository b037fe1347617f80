#pragma once

#include <string>

#include <gtest/gtest.h>

#include "app/address_box.h"
#include "app/list/item_list.h"
#include "app/operation_log.h"
#include "app/ports/headless_controls.h"
#include "app/ports/log_control.h"
#include "app/ports/text_control.h"
#include "common/headless_ui_thread.h"

namespace app {

// Names a parameterised case after the `name` of its row.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& row) const {
    return row.param.name;
  }
};

// The window's working model over the headless controls, with a real window
// thread: the test's own thread is a worker thread.
class WindowTest : public testing::Test {
 protected:
  // Controls are read on the window thread, as their owner would.
  std::string CountText() {
    return ui_thread_.Call([this] { return window_.count_label.Text(); });
  }
  std::string LogText() {
    return ui_thread_.Call([this] { return window_.operation_log.Text(); });
  }

  common::HeadlessUiThread ui_thread_;
  HeadlessWindow window_;
  ItemList item_list_{ui_thread_, window_.item_list, window_.count_label};
  OperationLog log_{ui_thread_, window_.operation_log};
  AddressBox address_box_{ui_thread_, window_.address_box};
};

}  // namespace app
