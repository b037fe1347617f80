#include "cli/page_files.h"

#include <cstddef>
#include <cstring>
#include <unistd.h>

#include "app/page_file.h"

namespace cli {
namespace {

// Far above any saved page; past it the input is no page, and standard input
// fed from a device such as /dev/zero would otherwise be read until memory
// runs out.
constexpr std::size_t kMaxPageBytes = std::size_t{256} << 20;

// The one line that says why a page was not read.
std::string Reason(const app::PageFileBytes& read) {
  switch (read.failure) {
    case app::PageFileFailure::kDirectory:
      return "a directory";
    case app::PageFileFailure::kNotRegular:
      return "not a regular file (give - to read a pipe from standard input)";
    case app::PageFileFailure::kTooLarge:
      return "larger than 256 MiB, too large for a saved page";
    default:
      return std::strerror(read.error);
  }
}

}  // namespace

std::variant<std::vector<PageFile>, std::string> ReadPageFiles(
    const std::vector<std::string>& names) {
  std::vector<PageFile> files;
  for (const std::string& name : names) {
    const bool standard_input = name == "-";
    app::PageFileBytes read = standard_input ? app::ReadDescriptorBytes(STDIN_FILENO, kMaxPageBytes)
                                             : app::ReadPageFileBytes(name, kMaxPageBytes);
    const std::string shown = standard_input ? "standard input" : name;
    if (read.failure != app::PageFileFailure::kNone) {
      return "cannot read " + shown + ": " + Reason(read);
    }
    files.push_back({shown, std::move(read.bytes)});
  }
  return files;
}

}  // namespace cli
