#include "app/list/list_file.h"

#include <cstddef>
#include <fstream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <gmock/gmock.h>

#include "common/encoding.h"
#include "temp_folder.h"

using namespace common::literals;

namespace app {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using namespace std::string_literals;

// A row written in reading order of the list: name, price, address, id.
ItemListRow Row(std::string name, std::string price, std::string address, std::string id) {
  return {std::move(name), std::move(price), std::move(address), std::move(id)};
}

std::vector<ItemListRow> ParseWhole(std::string_view bytes) {
  std::vector<ItemListRow> rows;
  ListFileParser parser([&rows](ItemListRow&& row) { rows.push_back(std::move(row)); });
  parser.Feed(bytes);
  parser.Finish();
  return rows;
}

// Every block boundary falls inside a line or between a CR and its LF.
std::vector<ItemListRow> ParseByteByByte(std::string_view bytes) {
  std::vector<ItemListRow> rows;
  ListFileParser parser([&rows](ItemListRow&& row) { rows.push_back(std::move(row)); });
  for (const char byte : bytes) parser.Feed({&byte, 1});
  parser.Finish();
  return rows;
}

struct FormatCase {
  const char* name;
  std::vector<ItemListRow> rows;
  std::string text;
};

const FormatCase kFormatCases[] = {
    {"FieldsInFileOrderEachLineEnded",
     {Row("a", "1.5", "http://x/1", "11"), Row("b", "2", "http://x/2", "22")},
     "a||11||1.5||http://x/1\r\nb||22||2||http://x/2\r\n"},
    {"EmptyPriceLeavesFourBars", {Row("a", "", "u", "1")}, "a||1||||u\r\n"},
    {"EmptyAddressEndsWithBars", {Row("a", "9", "", "1")}, "a||1||9||\r\n"},
    {"OnlyTheFirstRowLosesLeadingSpaces",
     {Row(" \xA1\xA1 a", "", "u", "1"), Row(" b", "", "u", "2")},
     "a||1||||u\r\n b||2||||u\r\n"},
    {"NoRowsNoText", {}, ""},
    {"BarsThatWouldSplitBecomeFullWidth",
     {Row("|a|b|", "|", "u|v", "1||2")},
     "\xA3\xFC"
     "a|b\xA3\xFC||1|\xA3\xFC"
     "2||\xA3\xFC||u|v\r\n"},
    // Trimming brings the bar to the start of the file, where it starts the name.
    {"BarBehindTrimmedSpacesBecomesFullWidth",
     {Row(" \r|a", "", "u", "1"), Row("  ", "", "v", "2")},
     "\xA3\xFC"
     "a||1||||u\r\n  ||2||||v\r\n"},
    {"EmptyFirstNameKeepsItsSeparator", {Row("  ", "", "u", "1")}, "||1||||u\r\n"},
    {"LineBreaksBecomeSpaces",
     {Row("a\r\nb", std::string("\0", 1), "u\x1A", "1\n")},
     "a  b||1 || ||u \r\n"},
    // 亅 is 81 7C: its second byte is no separator, so it stays.
    {"TrailByteBarStays", {Row("\x81\x7C", "", "u", "1")}, "\x81\x7C||1||||u\r\n"},
    // A lead byte ending a field would pair with the separator's first bar.
    {"LoneLeadByteBecomesQuestionMark", {Row("a\x81", "", "u", "1\xFE")}, "a?||1?||||u\r\n"},
    {"LineEndAfterLeadByteBecomesSpace", {Row("\x81\n", "", "u", "1")}, "\x81 ||1||||u\r\n"},
};

TEST(FormatListFile, WritesEveryRowAsOneLine) {
  for (const auto& c : kFormatCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatListFile(c.rows), c.text);
  }
}

struct ParseCase {
  const char* name;
  std::string bytes;
  std::vector<ItemListRow> rows;
};

const ParseCase kParseCases[] = {
    {"FieldsGoToTheirColumns", "n||id||p||u\r\n", {Row("n", "p", "u", "id")}},
    {"EmptyPriceReadsBack", "n||1||||u\r\n", {Row("n", "", "u", "1")}},
    {"EmptyAddressIsThreePiecesAndSkipped", "n||1||9||\r\n", {}},
    {"BarsAfterTheFourthFieldAreIgnored", "n||1||9||u||\r\n", {Row("n", "9", "u", "1")}},
    {"FiveFieldsAreSkipped", "n||1||9||u||x\r\nm||2||8||v\r\n", {Row("m", "8", "v", "2")}},
    {"EmptyAndShortLinesAreSkipped", "\r\n\r\nn||1||9\r\nplain\r\n||||||\r\n", {}},
    {"SpacesStay", " n ||1 || 9|| u \r\n", {Row(" n ", " 9", " u ", "1 ")}},
    {"LineFeedAloneEndsALine",
     "a||1||||u\nb||2||||v",
     {Row("a", "", "u", "1"), Row("b", "", "v", "2")}},
    {"NulAndCtrlZEndLines",
     "a||1||||u\0b||2||||v\x1A"
     "c||3||||w"s,
     {Row("a", "", "u", "1"), Row("b", "", "v", "2"), Row("c", "", "w", "3")}},
    {"CarriageReturnOnlyGoesBeforeALineFeed",
     "a||1||||u\r\x1A"
     "b||2||||v\r\r\nc||3||||w\r",
     {Row("a", "", "u\r", "1"), Row("b", "", "v\r", "2"), Row("c", "", "w\r", "3")}},
    // 81 7C is one character, so its bar joins none: the line has three pieces.
    {"TrailByteBarIsNoSeparator", "\x81||b||c||d\r\n", {}},
    {"InvalidGbkBytesAreKept",
     "\xFF\x80n||\x81\x7F||\x80||u\x81\r\n",
     {Row("\xFF\x80n", "\x80", "u\x81", "\x81\x7F")}},
};

TEST(ListFileParser, CutsLinesAndSplitsFieldsWhateverTheBlocks) {
  for (const auto& c : kParseCases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(ParseWhole(c.bytes), ElementsAreArray(c.rows));
    EXPECT_THAT(ParseByteByByte(c.bytes), ElementsAreArray(c.rows));
  }
}

TEST(ListFile, RowsComeBackByteForByte) {
  const std::vector<ItemListRow> rows = {
      Row("2015新款 韩版连衣裙（包邮）"_gbk, "￥128.00"_gbk,
          "https://item.taobao.com/item.htm?id=00123", "00123"),
      Row(" 亅字 衬衫 "_gbk, "", "http://x/地址"_gbk, "7"),
      Row("a|b"_gbk, "1", "http://x/", "3\r\n4"),
  };
  const auto back = ParseWhole(FormatListFile(rows));
  ASSERT_EQ(back.size(), rows.size());
  EXPECT_EQ(back[0], rows[0]);
  EXPECT_EQ(back[1], rows[1]);
  EXPECT_EQ(back[2], Row("a|b"_gbk, "1", "http://x/", "3  4"));
}

struct BarCase {
  const char* name;
  std::string field;
  // What the field reads back as from the written line.
  std::string read_back;
};

const BarCase kBarCases[] = {
    {"TitleBarStays", "特价*清仓|纯棉袜子"_gbk, "特价*清仓|纯棉袜子"_gbk},
    {"AddressBarsStay", "http://x/?a=1|2&b=|3", "http://x/?a=1|2&b=|3"},
    {"SpacedBarsStay", "a | b | c", "a | b | c"},
    // 亅 (81 7C) ends in a bar byte that is no bar: the real bar after it stays.
    {"BarAfterTrailBarStays", "亅|x"_gbk, "亅|x"_gbk},
    {"LeadingBar", "|a", "｜a"_gbk},
    {"TrailingBar", "a|", "a｜"_gbk},
    {"LoneBar", "|", "｜"_gbk},
    {"DoubleBarKeepsItsFirst", "a||b", "a|｜b"_gbk},
    {"TripleBarAlternates", "a|||b", "a|｜|b"_gbk},
    {"OnlyBars", "||||", "｜|｜｜"_gbk},
};

// Each field stands in every column, so it meets the start of the line, the
// separators on both sides and the line's end.
TEST(ListFile, BarsComeBackUnlessTheyWouldSplitTheLine) {
  for (const auto& c : kBarCases) {
    SCOPED_TRACE(c.name);
    const auto text = FormatListFile({Row(c.field, c.field, c.field, c.field)});
    EXPECT_EQ(text,
              c.read_back + "||" + c.read_back + "||" + c.read_back + "||" + c.read_back + "\r\n");
    EXPECT_THAT(ParseWhole(text),
                ElementsAre(Row(c.read_back, c.read_back, c.read_back, c.read_back)));
  }
}

TEST(ReadListRows, ReportsAFailedRead) {
  std::istringstream stream("a||1||||u\r\n");
  stream.setstate(std::ios::badbit);
  EXPECT_FALSE(ReadListRows(stream, [](ItemListRow&&) {}));
}

// Sanitizers hold freed memory back for a while, so the peak says nothing there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPeakShowsLiveMemory = false;
#else
constexpr bool kPeakShowsLiveMemory = true;
#endif

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The file is read in blocks: a reader holding the whole file, or one line
// per row, would raise the peak by far more than the allowance.
TEST(ReadListRows, StreamsAHundredMegabyteFile) {
  TempFolder folder;
  const auto file = folder.Path() / "big.txt";
  const std::string line = "宝贝名称"_gbk + "0123456789||4412345678||128.00||" +
                           "https://item.taobao.com/item.htm?id=4412345678\r\n";
  const std::size_t line_count = 100 * 1024 * 1024 / line.size() + 1;
  {
    std::string block;
    for (int i = 0; i < 1000; ++i) block += line;
    std::ofstream stream(file, std::ios::binary);
    for (std::size_t written = 0; written < line_count; written += 1000) stream << block;
    ASSERT_TRUE(stream);
  }
  const std::size_t expected_rows = (line_count + 999) / 1000 * 1000;
  const long peak_before = PeakResidentKilobytes();
  std::size_t rows = 0;
  ItemListRow last;
  std::ifstream stream(file, std::ios::binary);
  ASSERT_TRUE(ReadListRows(stream, [&](ItemListRow&& row) {
    ++rows;
    last = std::move(row);
  }));
  std::filesystem::remove(file);
  EXPECT_EQ(rows, expected_rows);
  EXPECT_EQ(last, Row("宝贝名称"_gbk + "0123456789", "128.00",
                      "https://item.taobao.com/item.htm?id=4412345678", "4412345678"));
  if (kPeakShowsLiveMemory) {
    EXPECT_LT(PeakResidentKilobytes() - peak_before, 32 * 1024);
  }
}

// Rows count as ReadListRows hands them on: lines that make no row do not, a
// last line without line break does.
TEST(HasMoreRowsThan, CountsTheRowsTheReaderHandsOn) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t limit;
    std::optional<bool> more;
  };
  const Case cases[] = {
      {"at the limit", "a||1||||u\r\nnot a row\r\n\r\nb||2||||v\r\n", 2, false},
      {"past it by a last line without break", "a||1||||u\r\nb||2||||v\r\nc||3||||w", 2, true},
      {"lines that make no row", "x\r\n||\r\na||b\r\n", 0, false},
      {"one row past none", "a||1||||u", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream stream(c.text);
    EXPECT_EQ(HasMoreRowsThan(stream, c.limit), c.more);
  }
  std::istringstream failing("a||1||||u\r\n");
  failing.setstate(std::ios::badbit);
  EXPECT_EQ(HasMoreRowsThan(failing, 5), std::nullopt);
}

// 64 MiB of rows, a block at a time, counting what was asked for.
class ManyRows : public std::streambuf {
 public:
  std::size_t served = 0;

 protected:
  int_type underflow() override {
    if (served >= std::size_t{64} << 20) return traits_type::eof();
    block_.clear();
    while (block_.size() < 4096) block_ += "a||1||2||http://x/item.htm?id=1\r\n";
    served += block_.size();
    setg(block_.data(), block_.data(), block_.data() + block_.size());
    return traits_type::to_int_type(block_[0]);
  }

 private:
  std::string block_;
};

// A list far past the limit is read only until the limit is passed.
TEST(HasMoreRowsThan, StopsReadingOnceTheLimitIsPassed) {
  ManyRows rows;
  std::istream stream(&rows);
  EXPECT_EQ(HasMoreRowsThan(stream, 1000), true);
  EXPECT_LT(rows.served, std::size_t{1} << 20);
}

// Collected rows go after what the list holds, which stays the user's byte
// for byte, lines that import would skip included.
TEST(ListFileTextWithRows, KeepsEverythingAlreadyThereByteForByte) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"empty list", "", "宝贝"_gbk + "||1||||u\r\n"},
      {"a last line without line break gets one", "a||1||||u\r\nnot a row\r\nb||2||3||v",
       "a||1||||u\r\nnot a row\r\nb||2||3||v\r\n" + "宝贝"_gbk + "||1||||u\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListFileTextWithRows(c.text, {Row("宝贝"_gbk, "", "u", "1")}), c.expected);
  }
}

}  // namespace
}  // namespace app
