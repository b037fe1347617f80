#include "list_file_exercise.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/list/list_file.h"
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
std::string WithoutLeadingSpaces(const std::string& name) {
  const std::string guarded = name + '|';
  const std::string_view trimmed = common::Trim(guarded);
  return std::string(trimmed.substr(0, trimmed.size() - 1));
}

}  // namespace

bool ExerciseListFile(std::string_view input) {
  const auto rows = Parse(input, false);
  if (Parse(input, true) != rows) return false;
  if (std::any_of(rows.begin(), rows.end(), HoldsLineEnd)) return false;

  const auto written = Parse(FormatListFile(rows), false);
  const auto with_address = std::count_if(rows.begin(), rows.end(), [](const ItemListRow& row) {
    return !row[kAddressColumn].empty();
  });
  if (static_cast<std::size_t>(with_address) != written.size()) return false;

  auto expected = written;
  if (!expected.empty()) {
    expected[0][kNameColumn] = WithoutLeadingSpaces(expected[0][kNameColumn]);
  }
  return Parse(FormatListFile(written), false) == expected;
}

}  // namespace app
