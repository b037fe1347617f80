/*
 * Turns the rows a run collected, held with placeholders, into the bytes of a package file and
 * saves them. For 4.X and 5.X the format's header goes in front and every placeholder becomes a
 * double quote. For 5.X（Unicode） each row is read back with ReadPackageRow, its fields are laid
 * into the file's columns by a table matched on column names and joined by tabs, and the whole GBK
 * text then becomes UTF-16LE behind a byte order mark. WritePackageFile saves those bytes, logs
 * the outcome and the path, and returns the failure text.
 */
#include "convert/package_file.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/operation_log.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "common/save_file.h"
#include "convert/messages.h"
#include "convert/package_columns.h"
#include "convert/package_row.h"
#include "convert/package_row_fields.h"
#include "convert/utf16_text.h"

namespace convert {
namespace {

constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";

// For each column of the 5.X（Unicode） file, the 5.X row's field it holds;
// nothing for the columns the rows lack.
const std::vector<std::optional<std::size_t>>& RowFieldsOf5XUnicode() {
  // Built once, on the first call, by a static local's initializer. A file column whose name no
  // row column has gets nothing.
  static const std::vector<std::optional<std::size_t>> fields = [] {
    const std::span<const PackageColumn> row = PackageColumns(app::PackageFormat::k5XUnicode);
    std::vector<std::optional<std::size_t>> of_file;
    for (const PackageColumn& column : FileColumns(app::PackageFormat::k5XUnicode)) {
      std::optional<std::size_t> found;
      for (std::size_t k = 0; k < row.size(); ++k) {
        // No break: if a name appeared twice among the row's columns, the later index would win.
        if (row[k].name == column.name) found = k;
      }
      of_file.push_back(found);
    }
    return of_file;
  }();
  return fields;
}

// The field as a line of the file takes it: tabs, CRs and LFs, which are
// never the second byte of a double-byte character, become spaces.
void AppendOnOneLine(std::string& text, std::string_view field) {
  for (const char byte : field) text += byte == '\t' || byte == '\r' || byte == '\n' ? ' ' : byte;
}

// The 5.X rows as the 5.X（Unicode） file's lines, placeholders kept.
std::string UnicodeFileLines(std::string_view rows) {
  const std::vector<std::optional<std::size_t>>& row_fields = RowFieldsOf5XUnicode();
  std::string lines;
  lines.reserve(rows.size() + rows.size() / 8);
  std::vector<FieldSpan> spans;
  for (std::size_t begin = 0; begin < rows.size();) {
    // Returns where the next row starts; the spans include each field's enclosing placeholders, so
    // a quoted field stays quoted.
    const std::size_t end = ReadPackageRow(rows, begin, spans);
    for (std::size_t k = 0; k < row_fields.size(); ++k) {
      // Every column but the first gets a tab before it, even an empty one, so a line of 63
      // columns holds 62 tabs.
      if (k > 0) lines += '\t';
      // A file column the rows lack, or a row shorter than its layout, leaves the column empty.
      if (!row_fields[k] || *row_fields[k] >= spans.size()) continue;
      const FieldSpan& span = spans[*row_fields[k]];
      AppendOnOneLine(lines, rows.substr(span.begin, span.end - span.begin));
    }
    lines += "\r\n";
    begin = end;
  }
  return lines;
}

}  // namespace

std::string PackageFileBytes(std::string_view rows, app::PackageFormat package_format) {
  if (package_format != app::PackageFormat::k5XUnicode) {
    // The placeholders are replaced only after the rows are whole.
    return PackageHeader(package_format) + common::ReplaceAll(rows, kQuotePlaceholder, "\"");
  }
  const std::string text = PackageHeader(package_format) +
                           common::ReplaceAll(UnicodeFileLines(rows), kQuotePlaceholder, "\"");
  return std::string(kUtf16LeByteOrderMark) + Utf16LeOfGbk(text);
}

std::optional<std::string> WritePackageFile(std::string_view rows,
                                            app::PackageFormat package_format,
                                            std::string_view path, app::OperationLog& log) {
  std::optional<std::string> failure =
      common::SaveFile(common::PathFromText(path), PackageFileBytes(rows, package_format));
  // The failure is made GBK before it is logged and returned.
  if (failure) {
    *failure = common::Utf8ToGbk(*failure);
    log.AppendLogLine(messages::PackageNotWritten(*failure));
  } else {
    log.AppendLogLine(messages::PackageWritten());
  }
  // The path is logged whether or not the file was written.
  log.AppendLogLine(messages::PackageLocation(path));
  return failure;
}

}  // namespace convert
