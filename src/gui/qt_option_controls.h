#pragma once

#include <string>

#include "app/ports/option_controls.h"

namespace gui {

class SettingsPage;

// The option controls port over the "配置" page's widgets, read live.
class QtOptionControls final : public app::OptionControls {
 public:
  explicit QtOptionControls(SettingsPage& page);

  bool IsBoxChecked(app::OptionCheckBox box) const override;
  void SetBoxChecked(app::OptionCheckBox box, bool checked) override;
  bool IsBoxEnabled(app::OptionCheckBox box) const override;
  void SetBoxEnabled(app::OptionCheckBox box, bool enabled) override;
  bool IsRadioChecked(app::OptionRadioButton button) const override;
  void CheckRadio(app::OptionRadioButton button) override;
  int SelectedFailureItem() const override;
  void SelectFailureItem(int index) override;
  std::string FailureItemText() const override;
  std::string ImportFolderText() const override;
  void SetImportFolderText(std::string_view text) override;

 private:
  SettingsPage& page_;
};

}  // namespace gui
