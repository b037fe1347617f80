#include "app/ports/headless_option_controls.h"

#include <cstddef>
#include <span>

namespace app {
namespace {

std::size_t IndexOf(OptionCheckBox box) { return static_cast<std::size_t>(box); }
std::size_t IndexOf(OptionRadioButton button) { return static_cast<std::size_t>(button); }

constexpr OptionRadioButton kFormatGroup[] = {
    OptionRadioButton::kFormat4, OptionRadioButton::kFormat5, OptionRadioButton::kFormat5Unicode};
constexpr OptionRadioButton kLinkGroup[] = {OptionRadioButton::kReplaceLinks,
                                            OptionRadioButton::kRemoveLinks,
                                            OptionRadioButton::kKeepLinks};

std::span<const OptionRadioButton> GroupOf(OptionRadioButton button) {
  switch (button) {
    case OptionRadioButton::kFormat4:
    case OptionRadioButton::kFormat5:
    case OptionRadioButton::kFormat5Unicode:
      return kFormatGroup;
    case OptionRadioButton::kReplaceLinks:
    case OptionRadioButton::kRemoveLinks:
    case OptionRadioButton::kKeepLinks:
      break;
  }
  return kLinkGroup;
}

}  // namespace

bool HeadlessOptionControls::IsBoxChecked(OptionCheckBox box) const {
  return boxes_[IndexOf(box)].checked;
}

void HeadlessOptionControls::SetBoxChecked(OptionCheckBox box, bool checked) {
  boxes_[IndexOf(box)].checked = checked;
}

bool HeadlessOptionControls::IsBoxEnabled(OptionCheckBox box) const {
  return boxes_[IndexOf(box)].enabled;
}

void HeadlessOptionControls::SetBoxEnabled(OptionCheckBox box, bool enabled) {
  boxes_[IndexOf(box)].enabled = enabled;
}

bool HeadlessOptionControls::IsRadioChecked(OptionRadioButton button) const {
  return radios_[IndexOf(button)];
}

void HeadlessOptionControls::CheckRadio(OptionRadioButton button) {
  for (const auto member : GroupOf(button)) radios_[IndexOf(member)] = member == button;
}

int HeadlessOptionControls::SelectedFailureItem() const { return failure_item_; }

void HeadlessOptionControls::SelectFailureItem(int index) {
  if (index >= 0 && index < static_cast<int>(FailureHandlingItems().size())) {
    failure_item_ = index;
  }
}

std::string HeadlessOptionControls::FailureItemText() const {
  if (failure_item_ < 0) return {};
  return FailureHandlingItems()[static_cast<std::size_t>(failure_item_)];
}

std::string HeadlessOptionControls::ImportFolderText() const { return import_folder_; }

void HeadlessOptionControls::SetImportFolderText(std::string_view text) { import_folder_ = text; }

}  // namespace app
