/*
 * Moves the options between options.ini, the option controls and the in-memory Settings. Every
 * public call is handed to the window thread through UiThread. Load and Save run there, and only
 * they touch settings_ and pending_rules_. Load fills the controls and settings_ from [DL_PIC],
 * [SAVE] and [RULES] and copies the rules it read into pending_rules_. Save reads the controls
 * back and writes key by key through WriteKey. It updates each part of settings_ only after that
 * part's keys were written. New rules reach the file only if SetListingRules was called before
 * SaveSettings.
 */
#include "app/settings/settings_file.h"

#include <cstddef>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/messages.h"
#include "app/ports/option_controls.h"
#include "app/ports/prompts.h"
#include "app/ports/text_control.h"
#include "app/settings/import_folder.h"
#include "app/settings/package_format_text.h"
#include "common/encoding.h"
#include "common/ui_thread.h"

using namespace common::literals;

namespace app {
namespace {

constexpr const char* kImageSection = "DL_PIC";
constexpr const char* kSaveSection = "SAVE";

// The file's yes and no for download and taobao_only are these GBK words; any other text reads as
// no.
std::string Yes() { return "真"_gbk; }
std::string No() { return "假"_gbk; }

// kNotSet and k5X both check the 5.X button.
OptionRadioButton FormatRadioOf(PackageFormat format) {
  if (format == PackageFormat::k4X) return OptionRadioButton::kFormat4;
  if (format == PackageFormat::k5XUnicode) return OptionRadioButton::kFormat5Unicode;
  return OptionRadioButton::kFormat5;
}

// The format button checked; 5.X when none is.
PackageFormat CheckedFormat(const OptionControls& options) {
  if (options.IsRadioChecked(OptionRadioButton::kFormat4)) return PackageFormat::k4X;
  if (options.IsRadioChecked(OptionRadioButton::kFormat5Unicode)) {
    return PackageFormat::k5XUnicode;
  }
  return PackageFormat::k5X;
}

}  // namespace

SettingsFile::SettingsFile(common::UiThread& ui_thread, OptionControls& options,
                           TextControl& replacement_link_box, Prompts& prompts,
                           std::filesystem::path file)
    : ui_thread_(ui_thread),
      options_(options),
      replacement_link_box_(replacement_link_box),
      prompts_(prompts),
      file_(std::move(file)) {}

void SettingsFile::LoadSettings() {
  ui_thread_.Invoke([this] { Load(); });
}

void SettingsFile::SaveSettings() {
  ui_thread_.Invoke([this] { Save(); });
}

Settings SettingsFile::Current() const {
  // The copy is taken on the window thread, so a caller on another thread gets a whole Settings,
  // never one half-changed by Load or Save.
  return ui_thread_.Call([this] { return settings_; });
}

void SettingsFile::SetListingRules(ListingRules rules) {
  ui_thread_.Invoke([this, &rules] { pending_rules_ = std::move(rules); });
}

void SettingsFile::Load() {
  // A missing key reads as Yes(), so description images download by default.
  const bool download = file_.Read(kImageSection, "download", Yes()) == Yes();
  options_.SetBoxChecked(OptionCheckBox::kDownloadDescImages, download);
  settings_.desc_image_mode = download ? DescImageMode::kAll : DescImageMode::kOff;

  const bool taobao_only = file_.Read(kImageSection, "taobao_only") == Yes();
  options_.SetBoxChecked(OptionCheckBox::kTaobaoImagesOnly, taobao_only);
  // taobao_only wins even when download is off, giving kMarketOnly.
  if (taobao_only) settings_.desc_image_mode = DescImageMode::kMarketOnly;

  // Only here: ticking "选择框6" later does not enable it.
  options_.SetBoxEnabled(OptionCheckBox::kTaobaoImagesOnly,
                         options_.IsBoxChecked(OptionCheckBox::kDownloadDescImages));

  // An unknown value leaves the combo box and the field as they were.
  const auto fall = file_.Read(kImageSection, "fall");
  // Empty gives 3 (retry). "1" to "3" keep their number. Anything else gives 0, which skips the
  // update below. Example: "2" selects combo item 1 and sets kDelete.
  const int failure = fall.empty() ? 3 : fall == "1" ? 1 : fall == "2" ? 2 : fall == "3" ? 3 : 0;
  if (failure != 0) {
    // The combo box counts from 0, the file from 1.
    options_.SelectFailureItem(failure - 1);
    settings_.desc_image_failure = static_cast<ImageFailure>(failure);
  }

  const auto qcl = file_.Read(kImageSection, "qcl");
  // An unknown qcl value leaves the radio buttons as they were.
  if (qcl.empty() || qcl == "2") {
    options_.CheckRadio(OptionRadioButton::kRemoveLinks);
  } else if (qcl == "1") {
    options_.CheckRadio(OptionRadioButton::kKeepLinks);
  } else if (qcl == "3") {
    options_.CheckRadio(OptionRadioButton::kReplaceLinks);
  }

  replacement_link_box_.SetText(file_.Read(kImageSection, "qcllr"));

  for (const auto& [key, box] : {std::pair{"zly", OptionCheckBox::kCollectCustomSaleProps},
                                 std::pair{"xsby", OptionCheckBox::kRemoveSaleProps}}) {
    const auto value = file_.Read(kImageSection, key);
    // Any value but empty and "2" checks the box, "1" as well as any other text.
    options_.SetBoxChecked(box, !value.empty() && value != "2");
  }

  // Any other value of [SAVE] type is 5.X.
  settings_.package_format =
      PackageFormatOfText(file_.Read(kSaveSection, "type")).value_or(PackageFormat::k5X);
  options_.CheckRadio(FormatRadioOf(settings_.package_format));

  const std::string import_text = file_.Read(kSaveSection, "import_folder");
  options_.SetImportFolderText(import_text);
  // An unreadable folder stays in the box as typed, while settings_ gets an empty folder and the
  // problem text.
  SetImportFolder(import_text);

  settings_.listing_rules = ReadListingRules(file_);
  settings_.rules_problem = RulesProblemText();
  // pending_rules_ starts from what was read, so a save without SetListingRules writes nothing new
  // to [RULES] unless a value there does not read.
  pending_rules_ = settings_.listing_rules;
}

void SettingsFile::SetImportFolder(std::string_view text) {
  const std::optional<std::string> folder = ParseImportFolder(text);
  settings_.import_folder = folder.value_or(std::string());
  settings_.import_folder_problem = folder ? std::string() : messages::ImportFolderInvalid(text);
}

std::string SettingsFile::RulesProblemText() const {
  const auto problem = FindRulesProblem(file_);
  return problem ? messages::RulesValueUnreadable(*problem) : std::string();
}

void SettingsFile::Save() {
  // The options folder may be missing on a fresh install; a write that still
  // fails is reported below.
  std::error_code ignored;
  std::filesystem::create_directories(file_.Path().parent_path(), ignored);

  const bool download = options_.IsBoxChecked(OptionCheckBox::kDownloadDescImages);
  const bool taobao_only = options_.IsBoxChecked(OptionCheckBox::kTaobaoImagesOnly);
  if (!WriteKey(kImageSection, "download", download ? Yes() : No()) ||
      !WriteKey(kImageSection, "taobao_only", taobao_only ? Yes() : No())) {
    return;
  }
  // Set only after both keys were written; a failed write returns first and leaves the mode as
  // loaded.
  settings_.desc_image_mode = taobao_only ? DescImageMode::kMarketOnly
                              : download  ? DescImageMode::kAll
                                          : DescImageMode::kOff;

  const auto failure_text = options_.FailureItemText();
  // Stopping here keeps the two image keys already written.
  if (failure_text.empty()) {
    prompts_.ShowMessage(messages::FailureHandlingUnset(), DefaultMessageTitle());
    return;
  }
  const auto& items = FailureHandlingItems();
  // Matched by display text: a selection that matches no item writes no "fall" key, and the save
  // goes on.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (failure_text != items[i]) continue;
    const int failure = static_cast<int>(i) + 1;
    if (!WriteKey(kImageSection, "fall", std::to_string(failure))) return;
    settings_.desc_image_failure = static_cast<ImageFailure>(failure);
  }

  if (options_.IsRadioChecked(OptionRadioButton::kKeepLinks)) {
    if (!WriteKey(kImageSection, "qcl", "1")) return;
  } else if (options_.IsRadioChecked(OptionRadioButton::kRemoveLinks)) {
    if (!WriteKey(kImageSection, "qcl", "2")) return;
  } else {
    if (!WriteKey(kImageSection, "qcl", "3")) return;
    const auto link = replacement_link_box_.Text();
    if (link.empty()) {
      prompts_.ShowMessage(messages::ReplacementLinkMissing(), DefaultMessageTitle());
      return;
    }
    // When the link is empty, qcl is already written as 3 but qcllr keeps its old value.
    if (!WriteKey(kImageSection, "qcllr", link)) return;
  }

  for (const auto& [key, box] : {std::pair{"zly", OptionCheckBox::kCollectCustomSaleProps},
                                 std::pair{"xsby", OptionCheckBox::kRemoveSaleProps}}) {
    if (!WriteKey(kImageSection, key, options_.IsBoxChecked(box) ? "1" : "2")) return;
  }

  const PackageFormat format = CheckedFormat(options_);
  // The format goes to settings_ only after the key is written.
  if (!WriteKey(kSaveSection, "type", std::string(PackageFormatText(format)))) return;
  settings_.package_format = format;

  // Checked before it is written: a folder that is not one must not be used.
  const std::string import_text = options_.ImportFolderText();
  const std::optional<std::string> import_folder = ParseImportFolder(import_text);
  if (!import_folder) {
    prompts_.ShowMessage(messages::ImportFolderInvalid(import_text), DefaultMessageTitle());
    return;
  }
  // A file that never had one keeps its bytes while the box stays empty.
  if (*import_folder != file_.Read(kSaveSection, "import_folder") &&
      !WriteKey(kSaveSection, "import_folder", *import_folder)) {
    return;
  }
  // The box then shows the folder as ParseImportFolder gave it, which may differ from what was
  // typed.
  options_.SetImportFolderText(*import_folder);
  SetImportFolder(*import_folder);

  // A file that never had rules keeps its bytes while they stay off; one with
  // a value that does not read takes the rules the window shows.
  if (ReadListingRules(file_) != pending_rules_ || FindRulesProblem(file_)) {
    if (const auto failure = WriteListingRules(file_, pending_rules_)) {
      ReportUnwritten(*failure);
      return;
    }
  }
  // Reached only when [RULES] was written or already read as pending_rules_ with no value in
  // problem.
  settings_.listing_rules = pending_rules_;
  settings_.rules_problem = RulesProblemText();

  // The closing message appears only when every step above got through.
  prompts_.ShowMessage(messages::SettingsSaved(), messages::HintTitle());
}

bool SettingsFile::WriteKey(const char* section, const char* key, const std::string& value) {
  const auto failure = file_.Write(section, key, value);
  if (!failure) return true;
  ReportUnwritten(*failure);
  return false;
}

void SettingsFile::ReportUnwritten(const std::string& failure) {
  // The path and the UTF-8 reason are both turned into GBK text for the message box.
  prompts_.ShowMessage(
      messages::SettingsNotSaved(common::TextFromPath(file_.Path()), common::Utf8ToGbk(failure)),
      messages::HintTitle());
}

}  // namespace app
