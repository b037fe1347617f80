#include "gui/qt_window_controls.h"

#include "gui/collect_page.h"

namespace gui {

QtWindowControls::QtWindowControls(CollectPage& page)
    : item_list_(page.ItemList()),
      count_label_(page.CountLabel()),
      operation_log_(page.OperationLog()),
      address_box_(page.AddressBox()) {}

app::ItemListControl& QtWindowControls::ItemListPort() { return item_list_; }
app::TextControl& QtWindowControls::CountLabelPort() { return count_label_; }
app::LogControl& QtWindowControls::OperationLogPort() { return operation_log_; }
app::TextControl& QtWindowControls::AddressBoxPort() { return address_box_; }

}  // namespace gui
