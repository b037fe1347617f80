#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

namespace app {

// Where itempack keeps its files. A data directory of its own (--home,
// $ITEMPACK_HOME, a portable folder) holds them all in its options folder; an
// installed program keeps settings in the XDG config folder and what it
// gathers while running in the XDG data folder.
struct DataFiles {
  std::filesystem::path directory;       // the spreadsheet view is written here
  std::filesystem::path options_folder;  // options.ini, credentials.txt
  std::filesystem::path state_folder;    // cookies.txt, the run journal notes
  std::filesystem::path settings_file;
  std::filesystem::path credentials_file;
  std::filesystem::path cookie_file;
};

// The running executable's folder, and the bindir the build installs into.
struct ProgramFolders {
  std::filesystem::path running;
  std::filesystem::path installed;
};

// The files of `chosen` when not empty (the --home option), else of
// $ITEMPACK_HOME when set and not empty, else of the running executable's
// folder when it is writable and not the install's bindir (a portable
// folder), else the XDG folders: $XDG_CONFIG_HOME/itempack (default
// ~/.config/itempack) for the settings, $XDG_DATA_HOME/itempack (default
// ~/.local/share/itempack) for the rest.
DataFiles ResolveDataFiles(const std::filesystem::path& chosen = {});
DataFiles ResolveDataFiles(const std::filesystem::path& chosen, const ProgramFolders& program);

// Everything under directory/options.
DataFiles DataFilesIn(const std::filesystem::path& directory);

struct FolderProblem {
  std::filesystem::path folder;
  std::error_code error;
};

// Makes the options and state folders; the first that could not be made, and why.
std::optional<FolderProblem> CreateDataFolders(const DataFiles& files);

}  // namespace app
