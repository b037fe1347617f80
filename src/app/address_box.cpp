#include "app/address_box.h"

#include "app/ports/text_control.h"
#include "common/ui_thread.h"

namespace app {

AddressBox::AddressBox(common::UiThread& ui_thread, TextControl& box)
    : ui_thread_(ui_thread), box_(box) {}

std::string AddressBox::Text() const {
  return ui_thread_.Call([this] { return box_.Text(); });
}

void AddressBox::SetText(std::string_view text) {
  ui_thread_.Invoke([&] { box_.SetText(text); });
}

CollectionMode AddressBox::Mode() const {
  return ui_thread_.Call([this] { return mode_; });
}

void AddressBox::ChangeMode(CollectionMode mode) {
  ui_thread_.Invoke([this, mode] {
    if (mode == mode_) return;
    mode_ = mode;
    box_.SetText(AddressPrompt(mode));
  });
}

void AddressBox::OnMousePress() {
  ui_thread_.Invoke([this] {
    const auto text = box_.Text();
    for (const auto mode :
         {CollectionMode::kSingle, CollectionMode::kShop, CollectionMode::kList}) {
      if (text == AddressPrompt(mode)) {
        box_.SetText({});
        return;
      }
    }
  });
}

void AddressBox::OnFocusLost() {
  ui_thread_.Invoke([this] {
    if (box_.Text().empty()) box_.SetText(AddressPrompt(mode_));
  });
}

}  // namespace app
