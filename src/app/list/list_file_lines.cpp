#include "app/list/list_file_lines.h"

#include "app/list/list_file.h"

namespace app {
namespace {

constexpr std::string_view kLineEnds{"\n\0\x1A", 3};

}  // namespace

std::vector<ListFileLine> ListFileLines(std::string_view bytes) {
  std::vector<ListFileLine> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find_first_of(kLineEnds, start);
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    std::string_view content = bytes.substr(start, next - start);
    if (end != std::string_view::npos) {
      content.remove_suffix(1);
      if (bytes[end] == '\n' && !content.empty() && content.back() == '\r') {
        content.remove_suffix(1);
      }
    }
    lines.push_back({start, next - start, RowOfListLine(content)});
    start = next;
  }
  return lines;
}

std::vector<std::size_t> RowLineIndexes(const std::vector<ListFileLine>& lines) {
  std::vector<std::size_t> indexes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].row) indexes.push_back(i);
  }
  return indexes;
}

std::string WithoutListFileLines(std::string_view bytes, const std::vector<ListFileLine>& lines,
                                 const std::vector<std::size_t>& removed) {
  std::vector<bool> gone(lines.size(), false);
  for (const std::size_t index : removed) {
    if (index < gone.size()) gone[index] = true;
  }
  std::string kept;
  kept.reserve(bytes.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!gone[i]) kept += bytes.substr(lines[i].offset, lines[i].size);
  }
  return kept;
}

}  // namespace app
