#pragma once

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "app/list/item_list_row.h"
#include "app/list/list_file.h"

namespace e2e {

// The rows of a list file as itempack-cli wrote them; none when it is missing.
inline std::vector<app::ItemListRow> ReadListFileRows(const std::filesystem::path& file) {
  std::vector<app::ItemListRow> rows;
  std::ifstream in(file, std::ios::binary);
  app::ReadListRows(in, [&rows](app::ItemListRow&& row) { rows.push_back(std::move(row)); });
  return rows;
}

}  // namespace e2e
