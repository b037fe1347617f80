#pragma once

#include <string>
#include <variant>
#include <vector>

namespace cli {

// A saved page, JSON answer or text named on the command line, read whole.
struct PageFile {
  std::string name;  // as given; "standard input" for "-"
  std::string bytes;
};

// Each named file's bytes, or standard input's for "-". A file that is not a
// regular file (a directory, a FIFO, a device) is refused rather than waited
// on: standard input is the way to pass a pipe. The one line that says why a
// file cannot be read, when one cannot.
std::variant<std::vector<PageFile>, std::string> ReadPageFiles(
    const std::vector<std::string>& names);

}  // namespace cli
