#include "convert/live_options.h"

#include "app/ports/option_controls.h"
#include "app/ports/settings_controls.h"
#include "app/ports/text_control.h"
#include "common/ui_thread.h"

namespace convert {

LiveOptions::LiveOptions(common::UiThread& ui_thread, const app::SettingsControls& controls)
    : ui_thread_(ui_thread), controls_(controls) {}

RowOptions LiveOptions::Read() const {
  return ui_thread_.Call([this] {
    const app::OptionControls& options = controls_.options;
    RowOptions read;
    read.format4_selected = options.IsRadioChecked(app::OptionRadioButton::kFormat4);
    read.sale.remove_sale_props = options.IsBoxChecked(app::OptionCheckBox::kRemoveSaleProps);
    read.sale.collect_custom_sale_props =
        options.IsBoxChecked(app::OptionCheckBox::kCollectCustomSaleProps);
    if (options.IsRadioChecked(app::OptionRadioButton::kKeepLinks)) {
      read.hyperlink.mode = HyperlinkMode::kKeep;
    } else if (options.IsRadioChecked(app::OptionRadioButton::kRemoveLinks)) {
      read.hyperlink.mode = HyperlinkMode::kRemove;
    }
    read.hyperlink.replacement_link = controls_.replacement_link_box.Text();
    return read;
  });
}

}  // namespace convert
