#include "gui/qt_option_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "gui/gbk_qstring.h"
#include "gui/settings_page.h"

namespace gui {

QtOptionControls::QtOptionControls(SettingsPage& page) : page_(page) {}

bool QtOptionControls::IsBoxChecked(app::OptionCheckBox box) const {
  return page_.Box(box).isChecked();
}

void QtOptionControls::SetBoxChecked(app::OptionCheckBox box, bool checked) {
  page_.Box(box).setChecked(checked);
}

bool QtOptionControls::IsBoxEnabled(app::OptionCheckBox box) const {
  return page_.Box(box).isEnabled();
}

void QtOptionControls::SetBoxEnabled(app::OptionCheckBox box, bool enabled) {
  page_.Box(box).setEnabled(enabled);
}

bool QtOptionControls::IsRadioChecked(app::OptionRadioButton button) const {
  return page_.Radio(button).isChecked();
}

void QtOptionControls::CheckRadio(app::OptionRadioButton button) {
  page_.Radio(button).setChecked(true);
}

int QtOptionControls::SelectedFailureItem() const { return page_.FailureCombo().currentIndex(); }

void QtOptionControls::SelectFailureItem(int index) {
  if (index < 0 || index >= page_.FailureCombo().count()) return;
  page_.FailureCombo().setCurrentIndex(index);
}

std::string QtOptionControls::FailureItemText() const {
  return GbkFromQString(page_.FailureCombo().currentText());
}

std::string QtOptionControls::ImportFolderText() const {
  return GbkFromQString(page_.ImportFolderBox().text());
}

void QtOptionControls::SetImportFolderText(std::string_view text) {
  page_.ImportFolderBox().setText(QStringFromGbk(text));
}

}  // namespace gui
