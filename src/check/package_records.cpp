#include "check/package_records.h"

#include <algorithm>

#include "common/gbk_text.h"

namespace check {
namespace {

constexpr std::string_view kQuote = "\"";

// The field a span of the file holds, as the file's reader reads it.
std::string FieldValue(std::string_view span) {
  if (!span.starts_with(kQuote)) return std::string(span);
  std::string value;
  for (std::size_t at = kQuote.size();;) {
    const std::size_t found = common::FindText(span, kQuote, at);
    if (found == common::kNotFound) return value.append(span.substr(at));
    value.append(span.substr(at, found - at));
    if (span.substr(found + 1, 1) != kQuote) {
      // Bytes after the closing quote stay with the field, as CSV readers keep them.
      return value.append(span.substr(found + 1));
    }
    value += '"';
    at = found + 2;
  }
}

}  // namespace

PackageRecords::PackageRecords(std::string_view text, RecordForm form) : rows_(text), form_(form) {}

bool PackageRecords::Next(std::vector<std::string>& fields) {
  fields.clear();
  if (next_ >= rows_.size()) return false;
  if (form_ == RecordForm::kTabLines) {
    // Neither a tab nor a line feed is ever the second byte of a double-byte character.
    const std::size_t end = std::min(rows_.find('\n', next_), rows_.size());
    std::string_view line = rows_.substr(next_, end - next_);
    if (line.ends_with('\r')) line.remove_suffix(1);
    next_ = end + 1;
    for (std::size_t start = 0;;) {
      const std::size_t tab = std::min(line.find('\t', start), line.size());
      fields.push_back(FieldValue(line.substr(start, tab - start)));
      if (tab == line.size()) return true;
      start = tab + 1;
    }
  }
  next_ = convert::ReadPackageRow(rows_, next_, spans_, kQuote);
  for (const convert::FieldSpan& span : spans_) {
    fields.push_back(FieldValue(rows_.substr(span.begin, span.end - span.begin)));
  }
  return true;
}

}  // namespace check
