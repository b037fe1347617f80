#pragma once

#include <string_view>

namespace app {

// Parses one fuzz input as a list file, whole and one byte at a time, reads
// it from a stream and line by line, and writes the rows back out. False when
// a result breaks what holds for any file: the rows do not depend on how the
// bytes were cut into blocks, no cell holds a line end, the stream readers
// and the lines (which cover the bytes in order, and leave out just the lines
// asked) give the same rows, every row whose address is not empty survives
// writing and reading back, and rows that did are read back unchanged after
// one more round (the first name short of its leading spaces, and a lone bar
// this brings to the start of the file written as the full-width stand-in).
bool ExerciseListFile(std::string_view input);

}  // namespace app
