#pragma once

#include <filesystem>

namespace app {

// Where itempack keeps its files: options/options.ini, options/credentials.txt and
// options/cookies.txt under the data directory.
struct DataFiles {
  std::filesystem::path directory;
  std::filesystem::path options_folder;
  std::filesystem::path settings_file;
  std::filesystem::path credentials_file;
  std::filesystem::path cookie_file;
};

// The data directory: `chosen` when not empty (the --home option), else
// $ITEMPACK_HOME when set and not empty, else the folder of the running executable.
std::filesystem::path ResolveDataDirectory(const std::filesystem::path& chosen = {});

DataFiles DataFilesIn(const std::filesystem::path& directory);

}  // namespace app
