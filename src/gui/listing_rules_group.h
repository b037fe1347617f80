#pragma once

#include <string>

#include <QGroupBox>

#include "app/settings/listing_rules.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace app {
class Prompts;
class SettingsFile;
}  // namespace app

namespace gui {

// "上架规则" on the "配置" page: the price and title rules, full-size
// pictures, duplicates and the collect price range. The rules have no option
// controls in the core: the page fills the group from the loaded settings and
// reads it back before a save.
class ListingRulesGroup final : public QGroupBox {
 public:
  // The rules as the fields read, or why they do not (GBK, naming the field).
  struct Reading {
    app::ListingRules rules;
    std::string problem;  // empty when the fields read
  };

  explicit ListingRulesGroup(QWidget* parent = nullptr);

  void Show(const app::ListingRules& rules);
  Reading Read() const;

 private:
  QCheckBox* price_on_ = nullptr;
  QLineEdit* factor_ = nullptr;
  QLineEdit* add_ = nullptr;
  QComboBox* rounding_ = nullptr;
  QLineEdit* floor_ = nullptr;
  QCheckBox* title_on_ = nullptr;
  QPlainTextEdit* replacements_ = nullptr;  // one "FIND=REPLACE" a line
  QLineEdit* prefix_ = nullptr;
  QLineEdit* suffix_ = nullptr;
  QCheckBox* full_size_images_ = nullptr;
  QCheckBox* dedupe_ = nullptr;
  QLineEdit* min_price_ = nullptr;
  QLineEdit* max_price_ = nullptr;
};

// "保存配置"'s first step: hands the group's rules to the settings file and
// says true, or tells the user what does not read and says false, so that
// nothing is written.
bool HandOverListingRules(const ListingRulesGroup& group, app::SettingsFile& settings_file,
                          app::Prompts& prompts);

}  // namespace gui
