#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert/package_row_fields.h"

namespace check {

// The records of package text (GBK, as the file holds it), read with the
// package's quoting: a field in double quotes keeps its commas and line breaks
// and reads a doubled quote as one. Each record ends at a line feed outside
// quotes; an unclosed quote runs to the end of the text. The text is read
// where it is: it must outlive the reader.
class PackageRecords {
 public:
  explicit PackageRecords(std::string_view text);

  // The next record's fields as a CSV reader gives them: enclosing quotes
  // gone, doubled quotes single. False after the last record.
  bool Next(std::vector<std::string>& fields);

 private:
  // Read by convert's row reader, which reads the rows a run collects, with
  // the file's double quote in place of their placeholder. (Mapping each
  // quote to the placeholder instead would misread a field that holds "|*"
  // before a quote: "|*|*|" does not say where the placeholder starts.)
  std::string_view rows_;
  std::size_t next_ = 0;
  std::vector<convert::FieldSpan> spans_;
};

}  // namespace check
