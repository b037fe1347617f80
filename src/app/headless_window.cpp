#include "app/headless_window.h"

#include "app/collection_mode.h"

namespace app {

HeadlessWindow::HeadlessWindow() {
  count_label_.SetText("0");
  address_box_.SetText(AddressPrompt(CollectionMode::kSingle));
}

ItemListControl& HeadlessWindow::ItemListPort() { return item_list_; }

TextControl& HeadlessWindow::CountLabelPort() { return count_label_; }

LogControl& HeadlessWindow::OperationLogPort() { return operation_log_; }

TextControl& HeadlessWindow::AddressBoxPort() { return address_box_; }

}  // namespace app
