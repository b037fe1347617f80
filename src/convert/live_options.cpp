#include "convert/live_options.h"

#include "app/ports/option_controls.h"
#include "app/ports/settings_controls.h"
#include "app/ports/text_control.h"
#include "common/ui_thread.h"

namespace convert {

LiveOptions::LiveOptions(common::UiThread& ui_thread, const app::SettingsControls& controls)
    : ui_thread_(ui_thread), controls_(controls) {}

bool LiveOptions::IsFormat4Selected() const {
  return ui_thread_.Call(
      [this] { return controls_.options.IsRadioChecked(app::OptionRadioButton::kFormat4); });
}

SaleOptions LiveOptions::ReadSaleOptions() const {
  return ui_thread_.Call([this] {
    const app::OptionControls& options = controls_.options;
    return SaleOptions{
        .remove_sale_props = options.IsBoxChecked(app::OptionCheckBox::kRemoveSaleProps),
        .collect_custom_sale_props =
            options.IsBoxChecked(app::OptionCheckBox::kCollectCustomSaleProps)};
  });
}

HyperlinkChoice LiveOptions::ReadHyperlinkChoice() const {
  return ui_thread_.Call([this] {
    const app::OptionControls& options = controls_.options;
    HyperlinkChoice choice;
    if (options.IsRadioChecked(app::OptionRadioButton::kKeepLinks)) {
      choice.mode = HyperlinkMode::kKeep;
    } else if (options.IsRadioChecked(app::OptionRadioButton::kRemoveLinks)) {
      choice.mode = HyperlinkMode::kRemove;
    }
    choice.replacement_link = controls_.replacement_link_box.Text();
    return choice;
  });
}

}  // namespace convert
