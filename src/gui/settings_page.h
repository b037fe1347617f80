#pragma once

#include <array>

#include <QWidget>

#include "app/ports/option_controls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gui {

class ListingRulesGroup;

// The "配置" page: the conversion options, the listing rules and "保存配置",
// in the window's start state (nothing checked or selected, every box
// enabled, every rule off).
class SettingsPage final : public QWidget {
 public:
  explicit SettingsPage(QWidget* parent = nullptr);

  QCheckBox& Box(app::OptionCheckBox box) const;
  QRadioButton& Radio(app::OptionRadioButton button) const;
  QComboBox& FailureCombo() const;
  QLineEdit& ReplacementLinkBox() const;  // "编辑框4"
  QLineEdit& ImportFolderBox() const;     // "导入电脑上的数据包文件夹"
  QPushButton& SaveButton() const;        // "保存配置"
  ListingRulesGroup& RulesGroup() const;  // "上架规则"

 private:
  std::array<QCheckBox*, 4> boxes_{};
  std::array<QRadioButton*, 6> radios_{};
  QComboBox* failure_combo_ = nullptr;
  QLineEdit* replacement_link_box_ = nullptr;
  QLineEdit* import_folder_box_ = nullptr;
  QPushButton* save_button_ = nullptr;
  ListingRulesGroup* rules_group_ = nullptr;
};

}  // namespace gui
