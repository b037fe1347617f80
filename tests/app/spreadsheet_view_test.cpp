/*
 * Checks OpenSpreadsheetView, which writes the item list to temp.xlsx in a given folder and asks
 * the shell to open it. The workbook is read back with an external unzip command and parsed with
 * pugixml: the shared strings, the styles' number formats and the first sheet's cells are joined
 * into a map from cell reference to text and text-format flag. A second test points at a missing
 * folder and expects a message naming the path and no opened file.
 */
#include "app/list/spreadsheet_view.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <pugixml.hpp>

#include "app/ports/headless_prompts.h"
#include "app/ports/headless_shell.h"
#include "common/encoding.h"
#include "temp_folder.h"
#include "window_fixture.h"

using namespace common::literals;

namespace app {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// One entry of the workbook's zip, read by the unzip tool rather than by the
// library that wrote it.
std::string ZipEntry(const std::filesystem::path& zip, const char* entry) {
  // The path is single-quoted for the shell; the entry name goes in as is.
  const std::string command = "unzip -p '" + zip.string() + "' " + entry;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << command;
    return {};
  }
  std::string bytes;
  std::array<char, 4096> block;
  // Reads until fread returns 0, at the end of the output or on an error.
  for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), pipe)) > 0;) {
    bytes.append(block.data(), got);
  }
  // A nonzero exit status, such as for a missing entry, fails the test but still returns whatever
  // was read.
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return bytes;
}

pugi::xml_document XmlOf(const std::string& bytes) {
  pugi::xml_document document;
  // A parse failure is recorded and an empty document is returned, so the lookups below find
  // nothing.
  EXPECT_TRUE(document.load_string(bytes.c_str())) << bytes;
  return document;
}

struct SheetCell {
  std::string text;  // UTF-8
  bool is_text_cell = false;
  bool has_text_format = false;

  bool operator==(const SheetCell&) const = default;
};

void PrintTo(const SheetCell& cell, std::ostream* out) {
  *out << '"' << cell.text << '"' << (cell.is_text_cell ? " string" : " blank")
       << (cell.has_text_format ? " @" : " not-@");
}

// The first sheet's cells by reference ("A1"), with their shared-string
// texts and whether their style's number format is "@".
std::map<std::string, SheetCell> ReadSheet(const std::filesystem::path& workbook) {
  const auto strings = XmlOf(ZipEntry(workbook, "xl/sharedStrings.xml"));
  std::vector<std::string> shared;
  for (const auto& item : strings.child("sst").children("si")) {
    shared.emplace_back(item.child_value("t"));
  }
  const auto styles = XmlOf(ZipEntry(workbook, "xl/styles.xml"));
  std::vector<bool> text_styles;
  for (const auto& xf : styles.child("styleSheet").child("cellXfs").children("xf")) {
    const auto id = xf.attribute("numFmtId").as_int();
    // 49 is the built-in "@"; higher ids are declared in numFmts.
    const auto custom =
        styles.child("styleSheet")
            .child("numFmts")
            .find_child_by_attribute("numFmt", "numFmtId", xf.attribute("numFmtId").value());
    // For example, an xf with numFmtId 49 counts as text, while one with 164 counts only if
    // numFmts declares 164 with formatCode "@".
    text_styles.push_back(id == 49 || std::string(custom.attribute("formatCode").value()) == "@");
  }
  std::map<std::string, SheetCell> cells;
  const auto sheet = XmlOf(ZipEntry(workbook, "xl/worksheets/sheet1.xml"));
  for (const auto& row : sheet.child("worksheet").child("sheetData").children("row")) {
    for (const auto& c : row.children("c")) {
      SheetCell cell;
      // t="s" marks a shared-string cell whose v is an index into the shared table; any other cell
      // keeps empty text.
      cell.is_text_cell = std::string(c.attribute("t").value()) == "s";
      // at() throws on an index past the table, which fails the test.
      if (cell.is_text_cell) cell.text = shared.at(c.child("v").text().as_uint());
      const auto style = c.attribute("s").as_uint();
      // A missing s attribute reads as style 0, and an index past cellXfs counts as not text.
      cell.has_text_format = style < text_styles.size() && text_styles[style];
      cells[c.attribute("r").value()] = cell;
    }
  }
  return cells;
}

// Every expected cell carries the text format; a blank one simply has no shared string.
SheetCell Text(const char* utf8) { return {utf8, true, true}; }
SheetCell Blank() { return {"", false, true}; }

class SpreadsheetViewTest : public WindowTest {
 protected:
  std::vector<ShownMessage> Messages() {
    return ui_thread_.Call([this] { return prompts_.Messages(); });
  }
  std::vector<std::filesystem::path> OpenedFiles() {
    return ui_thread_.Call([this] { return shell_.OpenedFiles(); });
  }

  TempFolder folder_;
  HeadlessPrompts prompts_;
  HeadlessShell shell_;
};

TEST_F(SpreadsheetViewTest, ShowsNamePriceAndAddressAsTextAndOpensTheWorkbook) {
  item_list_.AppendRow(
      {"连衣裙 "_gbk, "00123", "https://item.taobao.com/item.htm?id=00123", "4412"});
  // The empty price yields a blank B3 that still has the text style, and the markup characters
  // must survive XML escaping.
  item_list_.AppendRow({"a&<b>", "", "2015-04-11", "5"});
  OpenSpreadsheetView(ui_thread_, item_list_, prompts_, shell_, folder_.Path());

  const auto workbook = folder_.Path() / "temp.xlsx";
  EXPECT_THAT(OpenedFiles(), ElementsAre(workbook));
  EXPECT_THAT(Messages(), IsEmpty());
  // Only the first three columns appear, so the fourth value of each row is not written to the
  // sheet; the name's trailing space is kept.
  const std::map<std::string, SheetCell> expected = {
      {"A1", Text("宝贝名称")},   {"B1", Text("宝贝价格")},
      {"C1", Text("宝贝地址")},   {"A2", Text("连衣裙 ")},
      {"B2", Text("00123")},      {"C2", Text("https://item.taobao.com/item.htm?id=00123")},
      {"A3", Text("a&<b>")},      {"B3", Blank()},
      {"C3", Text("2015-04-11")},
  };
  EXPECT_EQ(ReadSheet(workbook), expected);
}

TEST_F(SpreadsheetViewTest, UnwritableWorkbookIsReportedAndNotOpened) {
  item_list_.AppendRow({"a", "1", "u", "1"});
  const auto missing = folder_.Path() / "missing";
  // The workbook path lies inside a folder that does not exist, so the write fails.
  OpenSpreadsheetView(ui_thread_, item_list_, prompts_, shell_, missing);
  EXPECT_THAT(OpenedFiles(), IsEmpty());
  EXPECT_THAT(Messages(), ElementsAre(ShownMessage{"宝贝列表无法写入表格文件："_gbk +
                                                       common::TextFromPath(missing / "temp.xlsx"),
                                                   "提示"_gbk}));
}

}  // namespace
}  // namespace app
