#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/settings/ini_file.h"
#include "app/settings/settings.h"

namespace common {
class UiThread;
}

namespace app {

class TextControl;
class OptionControls;
class Prompts;

// options/options.ini and the "配置" page: loaded into the controls once at
// start, saved by "保存配置". Callable from any thread; each operation is one
// step on the window thread.
class SettingsFile {
 public:
  SettingsFile(common::UiThread& ui_thread, OptionControls& options,
               TextControl& replacement_link_box, Prompts& prompts, std::filesystem::path file);

  // Missing keys, or a missing file, load the defaults: description images on,
  // failure handling 3, hyperlinks removed, format 5, no import folder.
  void LoadSettings();

  // Writes the keys one by one. A validation message stops it half-way: keys
  // written before it keep their new values. Creates the options folder when
  // missing; a key that cannot be written is reported by a message box and
  // stops the save, instead of the closing "已经保存！".
  void SaveSettings();

  Settings Current() const;

  // The listing rules the next save writes; they have no option control of
  // their own, so the window hands them over before it saves.
  void SetListingRules(ListingRules rules);

 private:
  void Load();  // on the window thread
  void Save();
  // Writes one key; on failure tells the user and gives false.
  bool WriteKey(const char* section, const char* key, const std::string& value);
  void ReportUnwritten(const std::string& failure);  // why a write failed, UTF-8
  // The box for a [RULES] value that does not read; empty when all read.
  std::string RulesProblemText() const;
  // The import folder of the settings, or its problem, from the text of
  // [SAVE] import_folder.
  void SetImportFolder(std::string_view text);

  common::UiThread& ui_thread_;
  OptionControls& options_;
  TextControl& replacement_link_box_;
  Prompts& prompts_;
  IniFile file_;
  Settings settings_;           // window thread only
  ListingRules pending_rules_;  // window thread only
};

}  // namespace app
