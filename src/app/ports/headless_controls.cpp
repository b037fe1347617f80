#include "app/ports/headless_controls.h"

#include "app/collection_mode.h"
#include "app/settings/output_path.h"

namespace app {

std::string HeadlessTextControl::Text() const { return text_; }

void HeadlessTextControl::SetText(std::string_view text) { text_ = text; }

std::string HeadlessLogControl::Text() const { return text_; }

void HeadlessLogControl::AppendText(std::string_view text) { text_ += text; }

HeadlessWindow::HeadlessWindow() {
  count_label.SetText("0");
  address_box.SetText(AddressPrompt(CollectionMode::kSingle));
}

MainWindowControls HeadlessWindow::Controls() {
  return {.item_list = item_list,
          .count_label = count_label,
          .operation_log = operation_log,
          .address_box = address_box};
}

HeadlessSettingsControls::HeadlessSettingsControls() { save_path_box.SetText(SavePathHint()); }

SettingsControls HeadlessSettingsControls::Controls() {
  return {.options = options,
          .replacement_link_box = replacement_link_box,
          .save_path_box = save_path_box};
}

}  // namespace app
