#include "app/settings/data_directory.h"

#include <cstdlib>
#include <system_error>

namespace app {
namespace {

std::filesystem::path ExecutableDirectory() {
  std::error_code error;
  // Linux names the running executable here; elsewhere the working folder stands in.
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || executable.empty()) return std::filesystem::current_path(error);
  return executable.parent_path();
}

}  // namespace

std::filesystem::path ResolveDataDirectory(const std::filesystem::path& chosen) {
  if (!chosen.empty()) return chosen;
  if (const char* home = std::getenv("ITEMPACK_HOME"); home != nullptr && *home != '\0') {
    return home;
  }
  return ExecutableDirectory();
}

DataFiles DataFilesIn(const std::filesystem::path& directory) {
  const auto options = directory / "options";
  return {.directory = directory,
          .options_folder = options,
          .settings_file = options / "options.ini",
          .credentials_file = options / "credentials.txt",
          .cookie_file = options / "cookies.txt"};
}

}  // namespace app
