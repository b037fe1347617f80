#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert/package_row_fields.h"

namespace check {

// How a package file's records are laid out.
enum class RecordForm {
  // The 4.X and 5.X files: fields apart by commas; a field in double quotes
  // keeps its commas and line breaks. Each record ends at a line feed outside
  // quotes; an unclosed quote runs to the end of the text.
  kCommaQuoted,
  // The 5.X（Unicode） file, as 淘宝助理 reads it: a record a line, its fields
  // apart by tabs, a quote or not.
  kTabLines,
};

// The records of package text (GBK, as the file holds it or, for a UTF-16LE
// file, as it reads), read with the package's quoting: a field in double
// quotes reads a doubled quote as one. The text is read where it is: it must
// outlive the reader.
class PackageRecords {
 public:
  explicit PackageRecords(std::string_view text, RecordForm form = RecordForm::kCommaQuoted);

  // The next record's fields as a CSV reader gives them: enclosing quotes
  // gone, doubled quotes single. False after the last record.
  bool Next(std::vector<std::string>& fields);

 private:
  // Read by convert's row reader, which reads the rows a run collects, with
  // the file's double quote in place of their placeholder. (Mapping each
  // quote to the placeholder instead would misread a field that holds "|*"
  // before a quote: "|*|*|" does not say where the placeholder starts.)
  std::string_view rows_;
  RecordForm form_;
  std::size_t next_ = 0;
  std::vector<convert::FieldSpan> spans_;
};

}  // namespace check
