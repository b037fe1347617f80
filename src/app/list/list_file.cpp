#include "app/list/list_file.h"

#include <array>
#include <cstddef>
#include <fstream>
#include <system_error>
#include <utility>

#include "common/gbk_text.h"

namespace app {
namespace {

constexpr std::string_view kSeparator = "||";
constexpr std::string_view kFullWidthBar = "\xA3\xFC";  // "｜"
constexpr std::string_view kLineEnds{"\n\0\x1A", 3};

bool EndsLine(char byte) { return kLineEnds.find(byte) != std::string_view::npos; }

void AppendField(std::string& text, std::string_view field) {
  // Whether the last character written is a one-byte "|": a second one right
  // after it would make a separator.
  bool after_bar = false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char byte = field[i];
    const bool bar = byte == '|';
    if (common::IsLeadByte(static_cast<unsigned char>(byte))) {
      if (i + 1 == field.size()) {
        text += '?';
      } else {
        // The pair stays a pair for the reader; only a line end in it must go.
        text += byte;
        text += EndsLine(field[i + 1]) || field[i + 1] == '\r' ? ' ' : field[i + 1];
        ++i;
      }
    } else if (bar && (i == 0 || i + 1 == field.size() || after_bar)) {
      // At either end it would join a separator's bars.
      text += kFullWidthBar;
    } else if (EndsLine(byte) || byte == '\r') {
      text += ' ';
    } else {
      text += byte;
    }
    after_bar = bar && text.back() == '|';
  }
}

}  // namespace

std::string FormatListFile(const std::vector<ItemListRow>& rows) {
  std::string text;
  for (const auto& row : rows) {
    AppendField(text, row[kNameColumn]);
    text += kSeparator;
    AppendField(text, row[kIdColumn]);
    text += kSeparator;
    AppendField(text, row[kPriceColumn]);
    text += kSeparator;
    AppendField(text, row[kAddressColumn]);
    text += "\r\n";
  }
  std::string_view trimmed = common::Trim(text);
  if (trimmed.size() == text.size()) return text;
  // Trimming can bring a bar of the first name to the start of the file: it
  // then starts the field and takes the stand-in as any other such bar. (Two
  // bars there are the separator after an empty name.)
  std::string result;
  if (trimmed.size() > 1 && trimmed[0] == '|' && trimmed[1] != '|') {
    result = kFullWidthBar;
    trimmed.remove_prefix(1);
  }
  result += trimmed;
  return result;
}

std::optional<ItemListRow> RowOfListLine(std::string_view line) {
  auto pieces = common::SplitText(line, kSeparator);
  if (pieces.back().empty()) pieces.pop_back();
  if (pieces.size() != 4) return std::nullopt;
  ItemListRow row;
  row[kNameColumn] = std::move(pieces[0]);
  row[kIdColumn] = std::move(pieces[1]);
  row[kPriceColumn] = std::move(pieces[2]);
  row[kAddressColumn] = std::move(pieces[3]);
  return row;
}

ListFileParser::ListFileParser(ListRowSink sink) : sink_(std::move(sink)) {}

void ListFileParser::Feed(std::string_view bytes) {
  for (std::size_t end = bytes.find_first_of(kLineEnds); end != std::string_view::npos;
       end = bytes.find_first_of(kLineEnds)) {
    std::string_view line = bytes.substr(0, end);
    if (!partial_line_.empty()) {
      partial_line_ += line;
      line = partial_line_;
    }
    if (bytes[end] == '\n' && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    TakeLine(line);
    partial_line_.clear();
    bytes.remove_prefix(end + 1);
  }
  partial_line_ += bytes;
}

void ListFileParser::Finish() {
  if (!partial_line_.empty()) TakeLine(partial_line_);
  partial_line_.clear();
}

void ListFileParser::TakeLine(std::string_view line) {
  if (auto row = RowOfListLine(line)) sink_(std::move(*row));
}

namespace {

// Feeds the stream to the parser block by block while `go_on` holds; false
// when a read failed. The last line is taken only when the end was reached.
bool FeedBlocks(std::istream& stream, ListFileParser& parser, const std::function<bool()>& go_on) {
  std::array<char, 64 * 1024> block;
  while (go_on() && (stream.read(block.data(), block.size()) || stream.gcount() > 0)) {
    parser.Feed({block.data(), static_cast<std::size_t>(stream.gcount())});
  }
  if (stream.bad()) return false;
  if (go_on()) parser.Finish();
  return true;
}

}  // namespace

bool ReadListRows(std::istream& stream, const ListRowSink& sink) {
  ListFileParser parser(sink);
  return FeedBlocks(stream, parser, [] { return true; });
}

std::optional<bool> HasMoreRowsThan(std::istream& stream, std::size_t limit) {
  std::size_t rows = 0;
  ListFileParser parser([&rows](ItemListRow&&) { ++rows; });
  if (!FeedBlocks(stream, parser, [&] { return rows <= limit; })) return std::nullopt;
  return rows > limit;
}

std::string ListFileTextWithRows(std::string text, const std::vector<ItemListRow>& rows) {
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  text += FormatListFile(rows);
  return text;
}

}  // namespace app
