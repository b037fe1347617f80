#pragma once

#include <array>
#include <string>

#include "app/ports/option_controls.h"

namespace app {

class HeadlessOptionControls final : public OptionControls {
 public:
  bool IsBoxChecked(OptionCheckBox box) const override;
  void SetBoxChecked(OptionCheckBox box, bool checked) override;
  bool IsBoxEnabled(OptionCheckBox box) const override;
  void SetBoxEnabled(OptionCheckBox box, bool enabled) override;

  bool IsRadioChecked(OptionRadioButton button) const override;
  void CheckRadio(OptionRadioButton button) override;

  int SelectedFailureItem() const override;
  void SelectFailureItem(int index) override;
  std::string FailureItemText() const override;
  std::string ImportFolderText() const override;
  void SetImportFolderText(std::string_view text) override;

 private:
  struct Box {
    bool checked = false;
    bool enabled = true;
  };

  std::array<Box, 4> boxes_;
  std::array<bool, 6> radios_{};
  int failure_item_ = -1;
  std::string import_folder_;
};

}  // namespace app
