#pragma once

#include <string_view>

namespace app {

// Reads one fuzz input as the text of an INI file, under names taken from its
// own lines, and writes some of those keys. False when a result breaks what
// holds for any file: a value read is within the limit, without line breaks,
// zero bytes or outer blanks; a write gives CR LF lines, reads back the value
// written, changes no other key, writes the same text again when repeated,
// and putting back the value read gives a file that reads as the input.
bool ExerciseIniText(std::string_view input);

}  // namespace app
