#pragma once

#include "app/main_window_controls.h"
#include "gui/qt_item_list_control.h"
#include "gui/qt_log_control.h"
#include "gui/qt_text_controls.h"

namespace gui {

class CollectPage;

// The main window's working controls as the core sees them, over the "采集"
// page's widgets. The page must outlive it.
class QtWindowControls final : public app::MainWindowControls {
 public:
  explicit QtWindowControls(CollectPage& page);

  app::ItemListControl& ItemListPort() override;
  app::TextControl& CountLabelPort() override;
  app::LogControl& OperationLogPort() override;
  app::TextControl& AddressBoxPort() override;

 private:
  QtItemListControl item_list_;
  QtLabelControl count_label_;
  QtLogControl operation_log_;
  QtEditControl address_box_;
};

}  // namespace gui
