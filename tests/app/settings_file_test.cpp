/*
 * Checks SettingsFile against the GBK ini file it reads and writes. LoadSettings sets the options
 * page's check boxes, combo box, radio buttons and link box and fills the Settings returned by
 * Current, and SaveSettings writes the page back key by key. Load cases run from no file to every
 * key set, and unknown values leave the controls alone. Save cases check the exact bytes written,
 * that a check which stops the save keeps the keys already written, and that a folder which cannot
 * be created is reported with no success message.
 */
#include "app/settings/settings_file.h"

#include <filesystem>
#include <ostream>

#include <gmock/gmock.h>

#include "app/ports/prompts.h"
#include "common/encoding.h"
#include "settings_fixture.h"
#include "window_fixture.h"  // CaseName

using namespace common::literals;

namespace app {
namespace {

using common::Utf8ToGbk;
using testing::ElementsAre;

using Box = OptionCheckBox;
using Radio = OptionRadioButton;

// One ini text with the page and the Settings that loading it should give; the last two Settings
// fields stay default in every case here.
struct LoadCase {
  const char* name;
  const char* ini;  // UTF-8 here, GBK in the file; nullptr: no file
  PageState page;
  Settings settings;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

// Read from EverythingSet: section and key names match regardless of case, fall=1 selects combo
// item 0 and gives kKeep, qcl=3 checks kReplaceLinks and fills the link box from qcllr, zly=1
// checks the custom-props box (zly=0 does too), xsby=1 checks the remove box while xsby=2 leaves
// it clear, and type=4 gives kFormat4. With no file, item 2, kRetry, kRemoveLinks and kFormat5 are
// the defaults.
const LoadCase kLoadCases[] = {
    {"FreshInstall",
     nullptr,
     {{Box::kDownloadDescImages}, true, 2, {Radio::kFormat5, Radio::kRemoveLinks}, ""},
     {DescImageMode::kAll, ImageFailure::kRetry, PackageFormat::k5X, {}, {}}},
    {"TaobaoOnlyWithoutDownloadIsModeTwoAndDisabled",
     "[DL_PIC]\r\ndownload=假\r\ntaobao_only=真\r\n",
     {{Box::kTaobaoImagesOnly}, false, 2, {Radio::kFormat5, Radio::kRemoveLinks}, ""},
     {DescImageMode::kMarketOnly, ImageFailure::kRetry, PackageFormat::k5X, {}, {}}},
    {"ZlyZeroLoadsChecked",
     "[DL_PIC]\r\nzly=0\r\nxsby=2\r\n",
     {{Box::kCollectCustomSaleProps, Box::kDownloadDescImages},
      true,
      2,
      {Radio::kFormat5, Radio::kRemoveLinks},
      ""},
     {DescImageMode::kAll, ImageFailure::kRetry, PackageFormat::k5X, {}, {}}},
    {"EverythingSet",
     "[dl_pic]\r\nDownload=真\r\ntaobao_only=假\r\nfall=1\r\nqcl=3\r\nqcllr=http://a/?b=1\r\n"
     "zly=1\r\nxsby=1\r\n[SAVE]\r\ntype=4\r\n",
     {{Box::kCollectCustomSaleProps, Box::kRemoveSaleProps, Box::kDownloadDescImages},
      true,
      0,
      {Radio::kFormat4, Radio::kReplaceLinks},
      "http://a/?b=1"},
     {DescImageMode::kAll, ImageFailure::kKeep, PackageFormat::k4X, {}, {}}},
    {"UnicodeFormat",
     "[SAVE]\r\ntype=5u\r\n",
     {{Box::kDownloadDescImages}, true, 2, {Radio::kFormat5Unicode, Radio::kRemoveLinks}, ""},
     {DescImageMode::kAll, ImageFailure::kRetry, PackageFormat::k5XUnicode, {}, {}}},
    {"KeepLinksAndDeleteImages",
     "[DL_PIC]\r\nfall=2\r\nqcl=1\r\n",
     {{Box::kDownloadDescImages}, true, 1, {Radio::kFormat5, Radio::kKeepLinks}, ""},
     {DescImageMode::kAll, ImageFailure::kDelete, PackageFormat::k5X, {}, {}}},
    // Unknown values leave the combo box, the link buttons and the failure
    // field as the window started.
    {"UnknownValuesChangeNothing",
     "[DL_PIC]\r\nfall=9\r\nqcl=7\r\n[SAVE]\r\ntype=6\r\n",
     {{Box::kDownloadDescImages}, true, -1, {Radio::kFormat5}, ""},
     {DescImageMode::kAll, ImageFailure::kNotSet, PackageFormat::k5X, {}, {}}},
    // Only a missing key reads as the default "真", as with the profile functions.
    {"EmptyDownloadIsOff",
     "[DL_PIC]\r\ndownload=\r\n",
     {{}, false, 2, {Radio::kFormat5, Radio::kRemoveLinks}, ""},
     {DescImageMode::kOff, ImageFailure::kRetry, PackageFormat::k5X, {}, {}}},
};

class LoadSettingsTest : public SettingsTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSettingsTest, SetsTheControlsAndTheFields) {
  const auto& c = GetParam();
  // A null ini leaves the options folder absent, as on a fresh install.
  if (c.ini != nullptr) {
    std::filesystem::create_directories(files_.options_folder);
    WriteFileBytes(files_.settings_file, Utf8ToGbk(c.ini));
  }
  SettingsFile settings(ui_thread_, controls_.options, controls_.replacement_link_box, prompts_,
                        files_.settings_file);
  // Nothing is applied before LoadSettings; Current is still the default even when the file holds
  // values.
  EXPECT_EQ(settings.Current(), Settings{});

  settings.LoadSettings();

  EXPECT_EQ(Page(), c.page);
  EXPECT_EQ(settings.Current(), c.settings);
  // Loading shows no message in any case, unknown values included.
  EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadSettingsTest, testing::ValuesIn(kLoadCases), CaseName());

class SaveSettingsTest : public SettingsTest {
 protected:
  SettingsFile settings_{ui_thread_, controls_.options, controls_.replacement_link_box, prompts_,
                         files_.settings_file};
};

// The options folder does not exist yet: saving creates it.
TEST_F(SaveSettingsTest, SavesEveryKeyAndLoadsBackTheSamePage) {
  // The market-only box is checked and enabled while download is off, a page that loading does not
  // produce.
  const PageState page{{Box::kRemoveSaleProps, Box::kTaobaoImagesOnly},
                       true,
                       1,
                       {Radio::kFormat4, Radio::kReplaceLinks},
                       "http://shop.taobao.com/?q=宝贝"_gbk};
  SetPage(page);

  settings_.SaveSettings();

  EXPECT_THAT(Messages(), ElementsAre(ShownMessage{"已经保存！"_gbk, "提示"_gbk}));
  // Keys go out in a fixed order, DL_PIC then SAVE: unchecked download writes 假, combo item 1
  // writes fall=2, the replace button writes qcl=3 followed by qcllr, the unchecked custom-props
  // box writes zly=2 and the checked remove box writes xsby=1.
  EXPECT_EQ(
      ReadFileBytes(files_.settings_file),
      Utf8ToGbk("[DL_PIC]\r\ndownload=假\r\ntaobao_only=真\r\nfall=2\r\nqcl=3\r\n"
                "qcllr=http://shop.taobao.com/?q=宝贝\r\nzly=2\r\nxsby=1\r\n[SAVE]\r\ntype=4\r\n"));
  // kMarketOnly with download off, matching what loading the same two keys gives.
  EXPECT_EQ(
      settings_.Current(),
      (Settings{DescImageMode::kMarketOnly, ImageFailure::kDelete, PackageFormat::k4X, {}, {}}));

  // A second SettingsFile over fresh controls reads the file back, showing that save and load
  // agree.
  HeadlessSettingsControls fresh;
  SettingsFile reloaded(ui_thread_, fresh.options, fresh.replacement_link_box, prompts_,
                        files_.settings_file);
  reloaded.LoadSettings();
  EXPECT_EQ(reloaded.Current(), settings_.Current());
  // "选择框7" is disabled at load because "选择框6" is off.
  auto expected = page;
  expected.taobao_only_enabled = false;
  EXPECT_EQ(PageOf(fresh.Controls()), expected);
}

TEST_F(SaveSettingsTest, ReplacementLinkIsWrittenOnlyWhenReplacing) {
  std::filesystem::create_directories(files_.options_folder);
  // The existing qcllr line stays first in its section, and keys not yet in the file are appended
  // after it.
  WriteFileBytes(files_.settings_file, "[DL_PIC]\r\nqcllr=kept\r\n");
  SetPage({{Box::kDownloadDescImages}, true, 2, {Radio::kFormat5, Radio::kRemoveLinks}, "typed"});

  settings_.SaveSettings();

  // With the remove button checked, qcllr keeps its old value and the typed link is not written.
  EXPECT_EQ(
      ReadFileBytes(files_.settings_file),
      Utf8ToGbk("[DL_PIC]\r\nqcllr=kept\r\ndownload=真\r\ntaobao_only=假\r\nfall=3\r\nqcl=2\r\n"
                "zly=2\r\nxsby=2\r\n[SAVE]\r\ntype=5\r\n"));
  EXPECT_EQ(settings_.Current(),
            (Settings{DescImageMode::kAll, ImageFailure::kRetry, PackageFormat::k5X, {}, {}}));
}

// A page whose save stops at a check, with the message it shows, the file bytes after the stop and
// the resulting Current; the format key is never reached, so package_format stays kNotSet.
struct StopCase {
  const char* name;
  PageState page;
  ShownMessage message;  // UTF-8
  const char* written;   // the file after the save (UTF-8)
  Settings settings;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

// Each starts from a file with other values for every key.
const StopCase kStopCases[] = {
    {"EmptyLinkStopsAfterQcl",
     {{Box::kDownloadDescImages, Box::kTaobaoImagesOnly}, true, 0, {Radio::kReplaceLinks}, ""},
     {"请填写待替换链接！", "信息："},
     "[DL_PIC]\r\ndownload=真\r\ntaobao_only=真\r\nfall=1\r\nqcl=3\r\nqcllr=old\r\nzly=1\r\n"
     "xsby=1\r\n[SAVE]\r\ntype=4\r\n",
     {DescImageMode::kMarketOnly, ImageFailure::kKeep, PackageFormat::kNotSet, {}}},
    {"NoFailureItemStopsBeforeFall",
     {{Box::kDownloadDescImages}, true, -1, {Radio::kRemoveLinks}, "x"},
     {"请设置图片下载失败处理方式", "信息："},
     "[DL_PIC]\r\ndownload=真\r\ntaobao_only=假\r\nfall=2\r\nqcl=1\r\nqcllr=old\r\nzly=1\r\n"
     "xsby=1\r\n[SAVE]\r\ntype=4\r\n",
     {DescImageMode::kAll, ImageFailure::kNotSet, PackageFormat::kNotSet, {}}},
};

class SaveStopTest : public SaveSettingsTest, public testing::WithParamInterface<StopCase> {};

TEST_P(SaveStopTest, KeepsTheKeysWrittenBeforeTheMessage) {
  const auto& c = GetParam();
  std::filesystem::create_directories(files_.options_folder);
  // download=x and taobao_only=x make any rewrite of those keys show in the bytes.
  WriteFileBytes(files_.settings_file,
                 "[DL_PIC]\r\ndownload=x\r\ntaobao_only=x\r\nfall=2\r\nqcl=1\r\nqcllr=old\r\n"
                 "zly=1\r\nxsby=1\r\n[SAVE]\r\ntype=4\r\n");
  SetPage(c.page);

  settings_.SaveSettings();

  EXPECT_THAT(Messages(),
              ElementsAre(ShownMessage{Utf8ToGbk(c.message.text), Utf8ToGbk(c.message.title)}));
  // Keys before the failed check hold the page's values and later keys keep the starting file's;
  // for example, an empty link stops after qcl=3, so qcllr stays old and zly, xsby and type are
  // untouched.
  EXPECT_EQ(ReadFileBytes(files_.settings_file), Utf8ToGbk(c.written));
  EXPECT_EQ(settings_.Current(), c.settings);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveStopTest, testing::ValuesIn(kStopCases), CaseName());

// The 5.X（Unicode） button keeps the key and writes its own value.
TEST_F(SaveSettingsTest, UnicodeFormatIsSavedAsFiveU) {
  SetPage({{Box::kDownloadDescImages}, true, 2, {Radio::kFormat5Unicode, Radio::kRemoveLinks}, ""});

  settings_.SaveSettings();

  // Only the tail is checked: the SAVE section holding the 5u value.
  EXPECT_TRUE(ReadFileBytes(files_.settings_file).ends_with("[SAVE]\r\ntype=5u\r\n"));
  EXPECT_EQ(settings_.Current().package_format, PackageFormat::k5XUnicode);
}

// "已经保存！" only when the file was written.
TEST_F(SaveSettingsTest, ReportsAFolderItCannotCreate) {
  // A plain file at the options folder's path makes creating that folder fail.
  WriteFileBytes(files_.options_folder, "a file where the folder belongs");
  SetPage({{Box::kDownloadDescImages}, true, 2, {Radio::kFormat5, Radio::kRemoveLinks}, ""});

  settings_.SaveSettings();

  // The path, then why (GBK "（" … "）").
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  // The message puts the settings file path after its prefix and the reason inside full-width
  // parentheses; the reason's wording is not pinned.
  EXPECT_TRUE(messages[0].text.starts_with("配置保存失败："_gbk +
                                           common::TextFromPath(files_.settings_file) + "（"_gbk))
      << messages[0].text;
  EXPECT_TRUE(messages[0].text.ends_with("）"_gbk));
  EXPECT_EQ(messages[0].title, "提示"_gbk);
  // A failed save changes neither Current nor the file sitting where the folder belongs.
  EXPECT_EQ(settings_.Current(), Settings{});
  EXPECT_EQ(ReadFileBytes(files_.options_folder), "a file where the folder belongs");
}

}  // namespace
}  // namespace app
