#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "app/list/list_file_lines.h"

namespace cli {

// The item IDs a list's rows hold more than once.
struct RepeatedIds {
  std::size_t count = 0;  // distinct IDs that occur twice or more
  std::string first;      // the first of them in row order (GBK); empty when none
};

// Linear in the number of rows.
RepeatedIds RepeatedItemIds(const std::vector<app::ListFileLine>& lines);

// Prints generate's one warning line on stderr when the list holds an item ID
// more than once: the run converts such an item as often as it is listed.
void WarnOfRepeatedItemIds(const std::filesystem::path& list_file,
                           const std::vector<app::ListFileLine>& lines);

}  // namespace cli
