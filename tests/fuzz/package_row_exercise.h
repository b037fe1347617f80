#pragma once

#include <string_view>

namespace check {

// Reads one fuzz input as package text, and as field texts for package rows
// that are written and read back. The first byte picks the layout (4.X or
// 5.X) and the mall host; the rest is the package text, and cut at every 0x1F
// byte it gives the fields of an item record, in ItemRecord's order, and of a
// second one with the fields shifted by one. False when a result breaks what
// holds for any input: the reader of any text ends, with no more records than
// lines and no more fields than commas and records; and the header and the
// two written rows read back as the header's records and then two records of
// the layout's columns, each the column's text with the writer's documented
// changes undone (a last half character "?", a last "|*" of a quoted field
// "｜*", a placeholder a double quote, and in the descriptions every run of
// double quotes half as long, rounded up).
bool ExercisePackageRow(std::string_view input);

}  // namespace check
