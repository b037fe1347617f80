#include "convert/package_row_fields.h"

#include "common/gbk_text.h"
#include "convert/package_row.h"

namespace convert {
namespace {

bool QuoteAt(std::string_view rows, std::size_t at, std::string_view quote) {
  return rows.substr(at, quote.size()) == quote;
}

// Just after the quote that closes the quoted field whose content starts at
// `from`; the end of the text when none does.
std::size_t QuotedEnd(std::string_view rows, std::size_t from, std::string_view quote) {
  const std::size_t width = quote.size();
  for (;;) {
    // The second byte of a double-byte character can be "|": search by characters.
    const std::size_t found = common::FindText(rows, quote, from);
    if (found == common::kNotFound) return rows.size();
    if (!QuoteAt(rows, found + width, quote)) return found + width;
    from = found + 2 * width;
  }
}

}  // namespace

std::size_t ReadPackageRow(std::string_view rows, std::size_t begin,
                           std::vector<FieldSpan>& fields) {
  return ReadPackageRow(rows, begin, fields, kQuotePlaceholder);
}

std::size_t ReadPackageRow(std::string_view rows, std::size_t begin, std::vector<FieldSpan>& fields,
                           std::string_view quote) {
  fields.clear();
  std::size_t at = begin;
  for (;;) {
    const std::size_t field_begin = at;
    if (QuoteAt(rows, at, quote)) at = QuotedEnd(rows, at + quote.size(), quote);
    // Neither byte is ever the second byte of a double-byte character.
    const std::size_t stop = rows.find_first_of(",\n", at);
    if (stop == std::string_view::npos) {
      fields.push_back({field_begin, rows.size()});
      return rows.size();
    }
    if (rows[stop] == ',') {
      fields.push_back({field_begin, stop});
      at = stop + 1;
      continue;
    }
    const std::size_t field_end = stop > at && rows[stop - 1] == '\r' ? stop - 1 : stop;
    fields.push_back({field_begin, field_end});
    return stop + 1;
  }
}

}  // namespace convert
