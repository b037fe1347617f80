#include "list_file_exercise.h"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/list/list_file.h"
#include "app/list/list_file_lines.h"
#include "common/gbk_text.h"

namespace app {
namespace {

std::vector<ItemListRow> Parse(std::string_view bytes, bool byte_by_byte) {
  std::vector<ItemListRow> rows;
  ListFileParser parser([&rows](ItemListRow&& row) { rows.push_back(std::move(row)); });
  if (byte_by_byte) {
    for (const char byte : bytes) parser.Feed({&byte, 1});
  } else {
    parser.Feed(bytes);
  }
  parser.Finish();
  return rows;
}

bool HoldsLineEnd(const ItemListRow& row) {
  return std::any_of(row.begin(), row.end(), [](const std::string& cell) {
    return cell.find_first_of(std::string_view("\n\0\x1A", 3)) != std::string::npos;
  });
}

// Only the start of the whole file is trimmed: the first name's leading spaces.
// A lone bar that this brings to the start of the file starts the name, and is
// written as the full-width stand-in as any bar that starts a field.
std::string AsFirstNameWritten(const std::string& name) {
  const std::string guarded = name + '|';
  const std::string_view trimmed = common::Trim(guarded);
  std::string result(trimmed.substr(0, trimmed.size() - 1));
  if (result.size() > 1 && result[0] == '|' && result[1] != '|') result.replace(0, 1, "\xA3\xFC");
  return result;
}

// The stream readers hand on the parser's rows, and count them alike.
bool StreamsReadTheRows(std::string_view input, const std::vector<ItemListRow>& rows) {
  std::istringstream stream{std::string(input)};
  std::vector<ItemListRow> read;
  if (!ReadListRows(stream, [&read](ItemListRow&& row) { read.push_back(std::move(row)); }) ||
      read != rows) {
    return false;
  }
  for (const std::size_t limit : {rows.size(), rows.size() - 1, std::size_t{0}}) {
    if (limit > rows.size()) continue;
    std::istringstream counted{std::string(input)};
    if (HasMoreRowsThan(counted, limit) != (rows.size() > limit)) return false;
  }
  return true;
}

// The lines cover the bytes in order, their rows are the parser's, and
// leaving lines out keeps every other byte.
bool LinesHoldTheRows(std::string_view input, const std::vector<ItemListRow>& rows) {
  const std::vector<ListFileLine> lines = ListFileLines(input);
  std::size_t offset = 0;
  std::vector<ItemListRow> line_rows;
  for (const ListFileLine& line : lines) {
    if (line.offset != offset || line.size == 0) return false;
    offset += line.size;
    if (line.row) line_rows.push_back(*line.row);
  }
  if (offset != input.size() || line_rows != rows) return false;
  const std::vector<std::size_t> indexes = RowLineIndexes(lines);
  if (indexes.size() != rows.size()) return false;
  for (std::size_t n = 0; n < indexes.size(); ++n) {
    if (indexes[n] >= lines.size() || lines[indexes[n]].row != rows[n]) return false;
  }
  // Every other row's line goes, and an index past the end changes nothing.
  std::vector<std::size_t> removed = {lines.size()};
  std::vector<bool> goes(lines.size(), false);
  for (std::size_t n = 0; n < indexes.size(); n += 2) {
    removed.push_back(indexes[n]);
    goes[indexes[n]] = true;
  }
  std::string kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!goes[i]) kept += input.substr(lines[i].offset, lines[i].size);
  }
  return WithoutListFileLines(input, lines, removed) == kept;
}

}  // namespace

bool ExerciseListFile(std::string_view input) {
  const auto rows = Parse(input, false);
  if (Parse(input, true) != rows) return false;
  if (std::any_of(rows.begin(), rows.end(), HoldsLineEnd)) return false;
  if (!StreamsReadTheRows(input, rows) || !LinesHoldTheRows(input, rows)) return false;

  const auto written = Parse(FormatListFile(rows), false);
  const auto with_address = std::count_if(rows.begin(), rows.end(), [](const ItemListRow& row) {
    return !row[kAddressColumn].empty();
  });
  if (static_cast<std::size_t>(with_address) != written.size()) return false;

  auto expected = written;
  if (!expected.empty()) {
    expected[0][kNameColumn] = AsFirstNameWritten(expected[0][kNameColumn]);
  }
  return Parse(FormatListFile(written), false) == expected;
}

}  // namespace app
