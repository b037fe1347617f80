/*
 * Decides where itempack's settings, credentials and cookies live, and creates those folders.
 * ResolveDataFiles tries an explicit folder, then $ITEMPACK_HOME, then a writable executable
 * folder that is not the install folder, and finally the XDG folders. Every layout is built
 * through FilesIn, so the file names agree whichever folders are chosen. CreateDataFolders makes
 * the options and state folders of a resolved layout.
 */
#include "app/settings/data_directory.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace app {
namespace {

std::filesystem::path ExecutableDirectory() {
  std::error_code error;
  // Linux names the running executable here; elsewhere the working folder stands in.
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || executable.empty()) return std::filesystem::current_path(error);
  return executable.parent_path();
}

// An installed program must not write beside itself, not even as root.
bool IsPortable(const ProgramFolders& program) {
  std::error_code error;
  // When the comparison itself fails, `error` is set and false is returned, so the writability
  // check alone decides.
  if (std::filesystem::equivalent(program.running, program.installed, error)) return false;
  // The check is made on the folder itself. `access` tests with the real user id.
  return ::access(program.running.c_str(), W_OK) == 0;
}

std::filesystem::path HomeFolder() {
  // An empty HOME counts as unset. The password database comes next, and "/" is used when the user
  // has no entry.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr ? user->pw_dir : "/";
}

// The XDG base directories ignore a relative value as invalid.
std::filesystem::path XdgFolder(const char* variable, const char* under_home) {
  if (const char* value = std::getenv(variable); value != nullptr) {
    std::filesystem::path folder = value;
    // A relative value falls through to the home-based default, exactly as an unset one does.
    if (folder.is_absolute()) return folder;
  }
  return HomeFolder() / under_home;
}

// The file names are the same in every layout.
DataFiles FilesIn(const std::filesystem::path& directory, const std::filesystem::path& options,
                  const std::filesystem::path& state) {
  return {.directory = directory,
          .options_folder = options,
          .state_folder = state,
          .settings_file = options / "options.ini",
          .credentials_file = options / "credentials.txt",
          .cookie_file = state / "cookies.txt"};
}

DataFiles XdgDataFiles() {
  // The data folder serves as both `directory` and the state folder. The config folder holds only
  // options.ini and credentials.txt.
  const auto data = XdgFolder("XDG_DATA_HOME", ".local/share") / "itempack";
  return FilesIn(data, XdgFolder("XDG_CONFIG_HOME", ".config") / "itempack", data);
}

}  // namespace

DataFiles ResolveDataFiles(const std::filesystem::path& chosen) {
  return ResolveDataFiles(chosen,
                          {.running = ExecutableDirectory(), .installed = ITEMPACK_INSTALL_BINDIR});
}

DataFiles ResolveDataFiles(const std::filesystem::path& chosen, const ProgramFolders& program) {
  // A non-empty --home wins even over a set ITEMPACK_HOME.
  if (!chosen.empty()) return DataFilesIn(chosen);
  if (const char* home = std::getenv("ITEMPACK_HOME"); home != nullptr && *home != '\0') {
    return DataFilesIn(home);
  }
  if (IsPortable(program)) return DataFilesIn(program.running);
  return XdgDataFiles();
}

DataFiles DataFilesIn(const std::filesystem::path& directory) {
  const auto options = directory / "options";
  // Options and state share one folder, so "/srv/ip" gives "/srv/ip/options/options.ini" and
  // "/srv/ip/options/cookies.txt".
  return FilesIn(directory, options, options);
}

std::optional<FolderProblem> CreateDataFolders(const DataFiles& files) {
  // In DataFilesIn's layout both entries are the same folder. The second create_directories then
  // finds it already there and reports no error.
  for (const auto& folder : {files.options_folder, files.state_folder}) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The first failure stops the loop, so a later folder is not tried.
    if (error) return FolderProblem{.folder = folder, .error = error};
  }
  return std::nullopt;
}

}  // namespace app
