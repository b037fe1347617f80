/*
 * Checks IniFile against real files in a temporary folder. Reads fall back to the given default
 * when the file or key is missing. Write returns nullopt on success and some value on failure, and
 * a failed write leaves what is on disk as it was.
 */
#include "app/settings/ini_file.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace app {
namespace {

class IniFileTest : public testing::Test {
 protected:
  TempFolder folder_;
  IniFile file_{folder_.Path() / "options.ini"};
};

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsCreatedByAWrite) {
  EXPECT_EQ(file_.Read("DL_PIC", "download", "d"), "d");
  ASSERT_EQ(file_.Write("DL_PIC", "fall", "3"), std::nullopt);
  ASSERT_EQ(file_.Write("SAVE", "type", "4"), std::nullopt);
  // Section and key match regardless of ASCII case, so this replaces fall=3 under [DL_PIC], and
  // the key is written back as FALL.
  ASSERT_EQ(file_.Write("dl_pic", "FALL", "1"), std::nullopt);
  EXPECT_EQ(ReadFileBytes(file_.Path()), "[DL_PIC]\r\nFALL=1\r\n[SAVE]\r\ntype=4\r\n");
  EXPECT_EQ(file_.Read("SAVE", "type"), "4");
  // No options.ini.tmp may be left beside the file after the writes.
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "options.ini.tmp"));
}

TEST_F(IniFileTest, WriteKeepsTheRestOfAHandWrittenFile) {
  WriteFileBytes(file_.Path(),
                 "# mine\n[ENDPOINTS]\nitem_host = 127.0.0.1:8080\n\n[DL_PIC]\nqcl=2");
  ASSERT_EQ(file_.Write("DL_PIC", "qcl", "3"), std::nullopt);
  // Every line is rewritten with a CRLF end, the last line included. The comment, the blank line
  // and the blanks around item_host's equals sign all stay.
  EXPECT_EQ(ReadFileBytes(file_.Path()),
            "# mine\r\n[ENDPOINTS]\r\nitem_host = 127.0.0.1:8080\r\n\r\n[DL_PIC]\r\nqcl=3\r\n");
}

TEST_F(IniFileTest, WriteFailsWithoutItsFolder) {
  const IniFile lost(folder_.Path() / "options" / "options.ini");
  EXPECT_NE(lost.Write("SAVE", "type", "5"), std::nullopt);
  // A failed write does not create the missing options folder.
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "options"));
}

// Something that is there but cannot be read must not be replaced by a file
// holding only the one key.
TEST_F(IniFileTest, WriteFailsOnWhatItCannotRead) {
  std::filesystem::create_directory(file_.Path());
  // Reading the folder just gives the default.
  EXPECT_EQ(file_.Read("SAVE", "type", "5"), "5");
  EXPECT_NE(file_.Write("SAVE", "type", "4"), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_directory(file_.Path()));
}

TEST_F(IniFileTest, RefusedValueLeavesTheFileAlone) {
  WriteFileBytes(file_.Path(), "[DL_PIC]\r\nqcllr=old\r\n");
  // A value containing line breaks is refused, so the [SAVE] section it carries is never written.
  EXPECT_NE(file_.Write("DL_PIC", "qcllr", "x\r\n[SAVE]\r\ntype=4"), std::nullopt);
  EXPECT_EQ(ReadFileBytes(file_.Path()), "[DL_PIC]\r\nqcllr=old\r\n");
}

}  // namespace
}  // namespace app
