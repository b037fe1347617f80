#pragma once

#include <string_view>

namespace app {

// Parses one fuzz input as a list file, whole and one byte at a time, and
// writes the rows back out. False when a result breaks what holds for any
// file: the rows do not depend on how the bytes were cut into blocks, no cell
// holds a line end, every row whose address is not empty survives writing and
// reading back, and rows that did are read back unchanged after one more
// round (the first name short of its leading spaces).
bool ExerciseListFile(std::string_view input);

}  // namespace app
