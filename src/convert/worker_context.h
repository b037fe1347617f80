#pragma once

#include "parse/regex_object.h"
#include "parse/xml_document.h"

namespace convert {

// One run worker's own state, kept across the items it converts. Only its
// worker touches it.
struct WorkerContext {
  explicit WorkerContext(int number) : worker_number(number) {}

  int worker_number;          // 1 to 5, shown in log lines
  int credential_cursor = 0;  // the 1-based number of the pair used last; 0 before the first
  int last_row_number = 0;    // the 1-based number of the row taken last; 0 before the first
  parse::XmlDocument document;
  parse::RegexObject pattern;  // for the description images
};

}  // namespace convert
