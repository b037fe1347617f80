// The import machine's folder: what counts as one, and its key in options.ini.
#include "app/settings/import_folder.h"

#include <filesystem>
#include <optional>
#include <string>

#include <gmock/gmock.h>

#include "app/messages.h"
#include "app/settings/ini_file.h"
#include "app/settings/settings_file.h"
#include "common/encoding.h"
#include "settings_fixture.h"

using namespace common::literals;

namespace app {
namespace {

using common::Utf8ToGbk;
using testing::ElementsAre;

// "誠" is D5 5C in GBK: its second byte is "\".
const std::string kSlashCharacter = "誠"_gbk;

// Each case pairs raw text with the folder ParseImportFolder should give, or with no folder when
// the text must be refused. Text that trims to nothing gives an empty folder, meaning this
// machine's paths, not a refusal.
TEST(ParseImportFolder, TakesWindowsAbsoluteFoldersOnly) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> folder;  // nothing: no folder
  };
  // Accepted: a drive letter with a backslash, or two backslashes followed by a server and a
  // share. Trailing separators and surrounding blanks go, except the separator of a drive root.
  // Refused: forward slashes, empty, dot or dot-dot names, forbidden or control characters, a
  // colon past the drive, and a final GBK lead byte with no trail byte.
  const Case cases[] = {
      {"a drive's folder", "D:\\淘宝数据包"_gbk, "D:\\淘宝数据包"_gbk},
      {"final separators and blanks go", "  D:\\淘宝数据包\\\\ "_gbk, "D:\\淘宝数据包"_gbk},
      {"a drive's root keeps its separator", "d:\\", "d:\\"},
      {"a shared folder", "\\\\server\\share\\数据\\"_gbk, "\\\\server\\share\\数据"_gbk},
      {"a shared folder's root", "\\\\server\\share", "\\\\server\\share"},
      {"empty: this machine's paths", "  ", ""},
      // A byte-wise cut of final "\" would take the character's second byte too.
      {"a name ending in a character whose second byte is \\", "D:\\" + kSlashCharacter + "\\",
       "D:\\" + kSlashCharacter},
      {"such a character inside a name", "D:\\a" + kSlashCharacter + "b\\" + kSlashCharacter,
       "D:\\a" + kSlashCharacter + "b\\" + kSlashCharacter},
      {"a relative folder", "淘宝数据包"_gbk, std::nullopt},
      {"a drive without a separator", "D:淘宝数据包"_gbk, std::nullopt},
      {"a drive alone", "D:", std::nullopt},
      {"forward slashes", "D:/淘宝数据包"_gbk, std::nullopt},
      {"this machine's path", "/home/seller/packages", std::nullopt},
      {"no drive letter", "1:\\x", std::nullopt},
      {"a server without a share", "\\\\server", std::nullopt},
      {"three leading separators", "\\\\\\server\\share", std::nullopt},
      {"an empty name inside", "D:\\a\\\\b", std::nullopt},
      {"a dot name", "D:\\a\\.\\b", std::nullopt},
      {"a dot-dot name", "D:\\a\\..", std::nullopt},
      {"a character Windows forbids", "D:\\a|b", std::nullopt},
      {"a colon inside", "D:\\a:b", std::nullopt},
      {"a control character", "D:\\a\tb", std::nullopt},
      {"half a character at the end", "D:\\a\xD5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseImportFolder(c.text), c.folder);
  }
}

// Unlike ParseImportFolder, IsWindowsPath also accepts forward slashes, as in d:/a.jpg or
// //server/a.jpg. A drive with no separator, a digit before the colon, and empty text are not
// Windows paths.
TEST(IsWindowsPath, TellsWindowsPathsFromThisMachines) {
  for (const char* path : {"D:\\a.jpg", "d:/a.jpg", "\\\\server\\share\\a.jpg", "//server/a.jpg"}) {
    EXPECT_TRUE(IsWindowsPath(path)) << path;
  }
  for (const char* path : {"/home/s/a.jpg", "items/a.jpg", "D:a.jpg", "1:\\a.jpg", ""}) {
    EXPECT_FALSE(IsWindowsPath(path)) << path;
  }
}

// Settings tests that drive the options page's import folder box and a SettingsFile built from the
// fixture's UI thread, controls, prompts and settings file.
class ImportFolderSettingsTest : public SettingsTest {
 protected:
  // Box reads and writes go through ui_thread_: Call returns what the lambda gives back, and
  // SetBoxText uses Invoke, which returns nothing.
  std::string BoxText() {
    return ui_thread_.Call([this] { return controls_.options.ImportFolderText(); });
  }
  void SetBoxText(const std::string& text) {
    ui_thread_.Invoke([&] { controls_.options.SetImportFolderText(text); });
  }
  // The text is written in UTF-8 and stored in GBK. The options folder is created first because
  // writing the file needs it.
  void WriteSettingsFile(const std::string& utf8) {
    std::filesystem::create_directories(files_.options_folder);
    WriteFileBytes(files_.settings_file, Utf8ToGbk(utf8));
  }

  // Base class members are constructed before this one, so the fixture members it is built from
  // already exist.
  SettingsFile settings_{ui_thread_, controls_.options, controls_.replacement_link_box, prompts_,
                         files_.settings_file};
};

// The box shows the key as written; the run takes it as a folder.
TEST_F(ImportFolderSettingsTest, LoadsTheFolderOrItsProblem) {
  WriteSettingsFile("[SAVE]\r\nimport_folder=D:\\淘宝数据包\\\r\n");
  settings_.LoadSettings();
  // The box keeps the trailing backslash as written, while Current() holds the folder with that
  // backslash cut and no problem text.
  EXPECT_EQ(BoxText(), "D:\\淘宝数据包\\"_gbk);
  EXPECT_EQ(settings_.Current().import_folder, "D:\\淘宝数据包"_gbk);
  EXPECT_EQ(settings_.Current().import_folder_problem, "");

  // A relative folder loads into the box unchanged but leaves import_folder empty and sets
  // import_folder_problem to the text below. No message box is raised while loading.
  WriteSettingsFile("[SAVE]\r\nimport_folder=淘宝数据包\r\n");
  settings_.LoadSettings();
  EXPECT_EQ(BoxText(), "淘宝数据包"_gbk);
  EXPECT_EQ(settings_.Current().import_folder, "");
  EXPECT_EQ(settings_.Current().import_folder_problem,
            "导入电脑上的数据包文件夹 淘宝数据包 不是 Windows 电脑上的文件夹（应如 D:\\淘宝数据包 "
            "或 \\\\服务器\\共享），请在“配置”页重新填写并保存。"_gbk);
  EXPECT_TRUE(Messages().empty());
}

// Saving writes the folder in the form ParseImportFolder gives it and puts that same text back
// into the box and into Current().
TEST_F(ImportFolderSettingsTest, SavesTheFolderAsARunTakesIt) {
  SetPage({{OptionCheckBox::kDownloadDescImages},
           true,
           2,
           {OptionRadioButton::kFormat5, OptionRadioButton::kRemoveLinks},
           ""});
  SetBoxText("D:\\淘宝数据包\\"_gbk);

  settings_.SaveSettings();

  // There is one confirmation message, and [SAVE] ends with the page's type key followed by the
  // cleaned folder.
  EXPECT_THAT(Messages(), ElementsAre(ShownMessage{"已经保存！"_gbk, "提示"_gbk}));
  EXPECT_TRUE(ReadFileBytes(files_.settings_file)
                  .ends_with("[SAVE]\r\ntype=5\r\nimport_folder=D:\\淘宝数据包\r\n"_gbk));
  EXPECT_EQ(BoxText(), "D:\\淘宝数据包"_gbk);
  EXPECT_EQ(settings_.Current().import_folder, "D:\\淘宝数据包"_gbk);

  // Emptied, the key is emptied too.
  SetBoxText("");
  settings_.SaveSettings();
  EXPECT_TRUE(
      ReadFileBytes(files_.settings_file).ends_with("[SAVE]\r\ntype=5\r\nimport_folder=\r\n"_gbk));
  EXPECT_EQ(settings_.Current().import_folder, "");
}

// A drive with no separator is refused on save. The user sees ImportFolderInvalid for the text as
// typed, and both the file's key and Current() keep the value loaded before.
TEST_F(ImportFolderSettingsTest, AFolderThatIsNotOneIsShownAndNeverSaved) {
  // A valid folder is loaded first, so there is an earlier value that must survive the refused
  // save.
  WriteSettingsFile("[SAVE]\r\nimport_folder=E:\\旧\r\n");
  settings_.LoadSettings();
  SetPage({{OptionCheckBox::kDownloadDescImages},
           true,
           2,
           {OptionRadioButton::kFormat5, OptionRadioButton::kRemoveLinks},
           ""});
  SetBoxText("D:淘宝数据包"_gbk);

  settings_.SaveSettings();

  EXPECT_THAT(Messages(), ElementsAre(ShownMessage{
                              messages::ImportFolderInvalid("D:淘宝数据包"_gbk), "信息："_gbk}));
  EXPECT_EQ(IniFile(files_.settings_file).Read("SAVE", "import_folder"), "E:\\旧"_gbk);
  EXPECT_EQ(settings_.Current().import_folder, "E:\\旧"_gbk);
}

}  // namespace
}  // namespace app
