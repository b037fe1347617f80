/*
 * Checks ListFileLines, which splits list file bytes into lines, each with its offset, its size
 * and the row it holds, if any. The lines must cover every byte in order and yield
 * ListFileParser's rows. WithoutListFileLines then rebuilds the bytes without chosen lines, and
 * RowLineIndexes maps each row to the index of its line.
 */
#include "app/list/list_file_lines.h"

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/list/list_file.h"

namespace app {
namespace {

using testing::ElementsAreArray;
using namespace std::string_literals;

// A row written in reading order of the line: name, id, price, address.
ItemListRow Row(std::string name, std::string id, std::string price, std::string address) {
  ItemListRow row;
  row[kNameColumn] = std::move(name);
  row[kIdColumn] = std::move(id);
  row[kPriceColumn] = std::move(price);
  row[kAddressColumn] = std::move(address);
  return row;
}

// Feed takes all the bytes in one call and Finish closes the input, so this gives the parser's
// rows for a whole file.
std::vector<ItemListRow> ParserRows(std::string_view bytes) {
  std::vector<ItemListRow> rows;
  ListFileParser parser([&rows](ItemListRow&& row) { rows.push_back(std::move(row)); });
  parser.Feed(bytes);
  parser.Finish();
  return rows;
}

struct ExpectedLine {
  std::string bytes;
  std::optional<ItemListRow> row;
};

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<ExpectedLine> lines;
};

// LF, NUL and Ctrl-Z each end a line and stay in it, and a final line needs no terminator. Only
// the CR just before an LF leaves the row, so a||1||||u\rb\r\r\n keeps u\rb\r as its address.
// Three fields, five non-empty fields or an empty address give no row, but a trailing || after the
// address still gives one.
const LinesCase kLinesCases[] = {
    {"EmptyFileHasNoLines", "", {}},
    {"CommentsAndEmptyLinesAreLinesWithoutRows",
     "# shop A\r\n\r\na||1||9||u\r\n\n",
     {{"# shop A\r\n", std::nullopt},
      {"\r\n", std::nullopt},
      {"a||1||9||u\r\n", Row("a", "1", "9", "u")},
      {"\n", std::nullopt}}},
    {"OtherFieldCountsMakeNoRow",
     "n||1||9\r\nn||1||9||u||x\r\nn||1||9||u||\r\nn||1||9||\r\n",
     {{"n||1||9\r\n", std::nullopt},
      {"n||1||9||u||x\r\n", std::nullopt},
      {"n||1||9||u||\r\n", Row("n", "1", "9", "u")},
      {"n||1||9||\r\n", std::nullopt}}},
    {"BareCarriageReturnIsLineContent",
     "a||1||||u\rb\r\r\nc||3||||w\r\x1A",
     {{"a||1||||u\rb\r\r\n", Row("a", "1", "", "u\rb\r")},
      {"c||3||||w\r\x1A", Row("c", "3", "", "w\r")}}},
    {"NulAndCtrlZEndLines",
     "a||1||||u\0b||2||||v\x1A\0\0"s,
     {{"a||1||||u\0"s, Row("a", "1", "", "u")},
      {"b||2||||v\x1A", Row("b", "2", "", "v")},
      {"\0"s, std::nullopt},
      {"\0"s, std::nullopt}}},
    {"LastLineWithoutTerminatorCounts",
     "a||1||||u\r\nb||2||||v",
     {{"a||1||||u\r\n", Row("a", "1", "", "u")}, {"b||2||||v", Row("b", "2", "", "v")}}},
    {"LoneCarriageReturnAtTheEndIsALine",
     "a||1||||u\n\r",
     {{"a||1||||u\n", Row("a", "1", "", "u")}, {"\r", std::nullopt}}},
    // The line ends at the byte, whatever character it would close.
    {"LeadByteBeforeTheLineFeedEndsTheLine",
     "x\x81\na||1||||\xFF\n",
     {{"x\x81\n", std::nullopt}, {"a||1||||\xFF\n", Row("a", "1", "", "\xFF")}}},
};

TEST(ListFileLines, CutsWhereTheParserCutsAndKeepsEveryByte) {
  for (const auto& c : kLinesCases) {
    SCOPED_TRACE(c.name);
    const auto lines = ListFileLines(c.bytes);
    ASSERT_EQ(lines.size(), c.lines.size());
    // offset runs along the expected lines, so each line must start where the previous one ended.
    std::size_t offset = 0;
    std::vector<ItemListRow> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(lines[i].offset, offset);
      EXPECT_EQ(c.bytes.substr(lines[i].offset, lines[i].size), c.lines[i].bytes);
      EXPECT_EQ(lines[i].row, c.lines[i].row);
      offset += lines[i].size;
      if (lines[i].row) rows.push_back(*lines[i].row);
    }
    // The sizes must add up to the whole input.
    EXPECT_EQ(offset, c.bytes.size());
    // The rows carried by the lines must be exactly the parser's rows, in the same order.
    EXPECT_THAT(rows, ElementsAreArray(ParserRows(c.bytes)));
  }
}

// Files of the bytes that matter to lines and fields: the n-th row of the
// lines must always be the parser's n-th row.
TEST(ListFileLines, AgreeWithTheParserOnMixedBytes) {
  // A fixed seed makes the 3000 random files the same on every run.
  std::mt19937 random(7);
  // | appears four times, so field separators are common. The other bytes are CR, LF, NUL, Ctrl-Z,
  // and the GBK lead bytes 0x81, 0xA3 and 0xFC.
  const std::string alphabet = "||||ab \r\r\n\n\x1A\x81\xA3\xFC"s + '\0';
  for (int file = 0; file < 3000; ++file) {
    std::string bytes;
    // Lengths run from 0 to 47 bytes.
    const auto length = random() % 48;
    for (std::size_t i = 0; i < length; ++i) bytes += alphabet[random() % alphabet.size()];
    const auto lines = ListFileLines(bytes);
    std::string joined;
    std::vector<ItemListRow> rows;
    for (const auto& line : lines) {
      joined += bytes.substr(line.offset, line.size);
      if (line.row) rows.push_back(*line.row);
    }
    // Joining the lines in order must rebuild the input byte for byte.
    ASSERT_EQ(joined, bytes);
    // On a mismatch the failing input is printed, so it can be replayed.
    ASSERT_EQ(rows, ParserRows(bytes)) << testing::PrintToString(bytes);
  }
}

struct RemoveCase {
  const char* name;
  std::string bytes;
  // Indexes into the file's rows, turned into line indexes as a caller would.
  std::vector<std::size_t> rows;
  std::string kept;
};

const std::string kMixedFile =
    "# shop A\r\na||1||||u\r\n\r\nb||2||||v\nbroken||3\r\nc||3||||w\x1A"
    "d||4||||x"s;

const RemoveCase kRemoveCases[] = {
    {"NothingRemovedIsTheSameBytes", kMixedFile, {}, kMixedFile},
    {"RowsGoWithTheirTerminatorsOtherLinesStay",
     kMixedFile,
     {0, 2},
     "# shop A\r\n\r\nb||2||||v\nbroken||3\r\nd||4||||x"},
    {"LastLineWithoutTerminatorLeavesTheOneBeforeEnded",
     kMixedFile,
     {3},
     "# shop A\r\na||1||||u\r\n\r\nb||2||||v\nbroken||3\r\nc||3||||w\x1A"},
    {"OrderAndRepeatsDoNotMatter",
     kMixedFile,
     {3, 1, 3, 1},
     "# shop A\r\na||1||||u\r\n\r\nbroken||3\r\nc||3||||w\x1A"},
    {"EveryRowLeavesTheOtherLines", kMixedFile, {0, 1, 2, 3}, "# shop A\r\n\r\nbroken||3\r\n"},
    {"RowWithBareCarriageReturnGoesWhole", "a||1||||u\rb\r\nc||2||||v\r\n", {0}, "c||2||||v\r\n"},
};

TEST(WithoutListFileLines, DropsExactlyTheGivenLines) {
  for (const auto& c : kRemoveCases) {
    SCOPED_TRACE(c.name);
    const auto lines = ListFileLines(c.bytes);
    const auto row_lines = RowLineIndexes(lines);
    std::vector<std::size_t> removed;
    // at() throws for a row index the file does not have, so a bad case fails instead of reading
    // past the end.
    for (const std::size_t row : c.rows) removed.push_back(row_lines.at(row));
    EXPECT_EQ(WithoutListFileLines(c.bytes, lines, removed), c.kept);
  }
}

TEST(WithoutListFileLines, IgnoresIndexesPastTheEnd) {
  const std::string bytes = "a||1||||u\r\nb||2||||v\r\n";
  const auto lines = ListFileLines(bytes);
  EXPECT_EQ(WithoutListFileLines(bytes, lines, {2, 99}), bytes);
}

}  // namespace
}  // namespace app
