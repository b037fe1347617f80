#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/list/item_list_row.h"

namespace app {

// The list file: GBK text, one item per line as name||id||price||address,
// lines ended by "\r\n", no header, no quoting.

// The file text for the rows, in order, with the whole text trimmed of spaces
// at both ends (so only the first row can lose leading spaces). The format
// cannot carry a "|" next to a separator, a "||" or a line break inside a
// field, so only the "|" that would split the line wrongly is written as the
// full-width "｜" (one that starts or ends a field, or follows a "|" it would
// pair with), each CR, LF, NUL and Ctrl-Z as a space, and a lead byte that
// ends a field (it would pair with the separator's first "|") as "?": every
// row stays one readable line, and a field with lone bars inside reads back
// as it was.
std::string FormatListFile(const std::vector<ItemListRow>& rows);

// The row of one line without its terminator: the line splits at every "||"
// (character starts only) into the texts before each "||" plus the text after
// the last one when that is not empty; exactly four pieces make a row.
std::optional<ItemListRow> RowOfListLine(std::string_view line);

using ListRowSink = std::function<void(ItemListRow&& row)>;

// Cuts a list file, fed in blocks of any size, into lines and hands every
// line that makes a row to the sink. A line ends at a line feed, a NUL or a
// Ctrl-Z; a carriage return right before the line feed is not part of it.
// Only the unfinished line is held between blocks.
class ListFileParser {
 public:
  explicit ListFileParser(ListRowSink sink);

  void Feed(std::string_view bytes);
  // The end of the file: a last line without terminator counts too.
  void Finish();

 private:
  void TakeLine(std::string_view line);

  ListRowSink sink_;
  std::string partial_line_;
};

// Reads the stream to its end in blocks, handing every row to the sink. False
// when a read failed; the rows before the failure have been handed on.
bool ReadListRows(std::istream& stream, const ListRowSink& sink);

// Whether the stream holds more rows than `limit` (rows as ReadListRows
// hands them on): it is read in blocks only until the count passes the limit,
// and no row is kept, so an overlong list is refused without being loaded.
// Nothing when a read failed first.
std::optional<bool> HasMoreRowsThan(std::istream& stream, std::size_t limit);

// The list file's text with the rows added after it: `text` is kept byte for
// byte (lines that import would skip included), and a last line without line
// break gets one so that it does not run into the first new row.
std::string ListFileTextWithRows(std::string text, const std::vector<ItemListRow>& rows);

}  // namespace app
