/*
 * Implements the settings fixture's page helpers, which read and write the whole options page
 * through the headless controls on the window thread, and prints a PageState readably when an
 * assertion fails. PageOf and SetPage walk the same fixed lists of check boxes and radio buttons,
 * so a PageState lists its boxes and radios in that order.
 */
#include "settings_fixture.h"

#include <ostream>

#include "app/ports/text_control.h"

namespace app {
namespace {

// Fixed order for reading and setting; PageState compares vectors, so the expected cases must list
// boxes and radios in this order.
constexpr OptionCheckBox kBoxes[] = {
    OptionCheckBox::kCollectCustomSaleProps, OptionCheckBox::kRemoveSaleProps,
    OptionCheckBox::kDownloadDescImages, OptionCheckBox::kTaobaoImagesOnly};
constexpr OptionRadioButton kRadios[] = {
    OptionRadioButton::kFormat4,        OptionRadioButton::kFormat5,
    OptionRadioButton::kFormat5Unicode, OptionRadioButton::kReplaceLinks,
    OptionRadioButton::kRemoveLinks,    OptionRadioButton::kKeepLinks};

}  // namespace

void PrintTo(const PageState& state, std::ostream* out) {
  *out << "boxes {";
  // Enums print as their integer values.
  for (const auto box : state.checked_boxes) *out << ' ' << static_cast<int>(box);
  *out << " } taobao_only_enabled " << state.taobao_only_enabled << " failure_item "
       << state.failure_item << " radios {";
  for (const auto radio : state.checked_radios) *out << ' ' << static_cast<int>(radio);
  *out << " } link \"" << state.replacement_link << '"';
}

PageState SettingsTest::PageOf(const SettingsControls& controls) {
  return ui_thread_.Call([&controls] {
    auto& options = controls.options;
    PageState state;
    for (const auto box : kBoxes) {
      if (options.IsBoxChecked(box)) state.checked_boxes.push_back(box);
      // Only the market-only box may be disabled; every other box is expected enabled whenever a
      // page is read.
      EXPECT_TRUE(box == OptionCheckBox::kTaobaoImagesOnly || options.IsBoxEnabled(box));
    }
    state.taobao_only_enabled = options.IsBoxEnabled(OptionCheckBox::kTaobaoImagesOnly);
    state.failure_item = options.SelectedFailureItem();
    for (const auto radio : kRadios) {
      if (options.IsRadioChecked(radio)) state.checked_radios.push_back(radio);
    }
    state.replacement_link = controls.replacement_link_box.Text();
    return state;
  });
}

void SettingsTest::SetPage(const PageState& state) {
  ui_thread_.Invoke([&] {
    auto& options = controls_.options;
    // All boxes are cleared first so that the page ends up with exactly the listed ones checked.
    for (const auto box : kBoxes) options.SetBoxChecked(box, false);
    for (const auto box : state.checked_boxes) options.SetBoxChecked(box, true);
    options.SetBoxEnabled(OptionCheckBox::kTaobaoImagesOnly, state.taobao_only_enabled);
    options.SelectFailureItem(state.failure_item);
    // Radios are only checked here; none is cleared first.
    for (const auto radio : state.checked_radios) options.CheckRadio(radio);
    controls_.replacement_link_box.SetText(state.replacement_link);
  });
}

std::string SettingsTest::SavePathText() {
  // The box is read on the window thread, which owns the controls.
  return ui_thread_.Call([this] { return controls_.save_path_box.Text(); });
}

std::vector<ShownMessage> SettingsTest::Messages() {
  return ui_thread_.Call([this] { return prompts_.Messages(); });
}

}  // namespace app
