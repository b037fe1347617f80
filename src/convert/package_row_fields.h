#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace convert {

// Where one field of a package row lies in the rows text: the bytes between
// its separators, enclosing placeholders included.
struct FieldSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Reads the row that starts at `begin` in rows held with placeholders (as
// BuildPackageRow makes them), or with `quote` in their place (a double quote
// for the rows of a package file): fills `fields` and returns where the next
// row starts, after this one's CR LF. A quoted field ends at a quote that is
// not doubled, so commas and line breaks inside it stay in it. Rows that are
// not well formed still end: an unclosed quote runs to the end of the text.
std::size_t ReadPackageRow(std::string_view rows, std::size_t begin,
                           std::vector<FieldSpan>& fields);
std::size_t ReadPackageRow(std::string_view rows, std::size_t begin, std::vector<FieldSpan>& fields,
                           std::string_view quote);

}  // namespace convert
