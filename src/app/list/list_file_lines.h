#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/list/item_list_row.h"

namespace app {

// A list file seen line by line with every byte kept, for rewriting a list
// without some of its rows while lines the importer skips (comments, blank
// lines, lines with another field count, bytes that are not GBK) stay as the
// seller left them.

// One line as it lies in the file.
struct ListFileLine {
  std::size_t offset = 0;  // of its first byte
  std::size_t size = 0;    // its bytes, terminator included
  // The row the importer makes of it (RowOfListLine on the line without its
  // terminator), if any.
  std::optional<ItemListRow> row;
};

// Cuts the bytes into lines where ListFileParser does: a line ends at a line
// feed, a NUL or a Ctrl-Z, which belong to it, as does a carriage return
// right before a line feed (a lone one is line content); a last line without
// terminator counts when it is not empty. The lines cover the bytes in order
// without gap, and the n-th line that has a row holds the n-th row
// ListFileParser hands on. Linear in the size of the bytes.
std::vector<ListFileLine> ListFileLines(std::string_view bytes);

// The index of the line of each row, in row order: the n-th row the importer
// makes of the file stands on lines[RowLineIndexes(lines)[n]].
std::vector<std::size_t> RowLineIndexes(const std::vector<ListFileLine>& lines);

// The file's bytes without the lines whose indexes are given (in any order;
// repeats and indexes past the end change nothing); every other byte stays,
// terminators included. `lines` must be ListFileLines(bytes). Linear.
std::string WithoutListFileLines(std::string_view bytes, const std::vector<ListFileLine>& lines,
                                 const std::vector<std::size_t>& removed);

}  // namespace app
