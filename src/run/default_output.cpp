#include "run/default_output.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/clock.h"
#include "common/encoding.h"
#include "common/gbk_text.h"
#include "run/messages.h"

namespace run {
namespace {

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

bool Take(std::string_view& text, std::string_view start) {
  if (!text.starts_with(start)) return false;
  text.remove_prefix(start.size());
  return true;
}

// The folder of a line `XDG_DESKTOP_DIR="$HOME/Desktop"`: "$HOME/" or "/" must
// start the value, a backslash takes the next character as it is.
std::optional<std::filesystem::path> DesktopEntry(std::string_view line,
                                                  const std::filesystem::path& home) {
  std::string_view rest = SkipBlanks(line);
  if (!Take(rest, "XDG_DESKTOP_DIR")) return std::nullopt;
  rest = SkipBlanks(rest);
  if (!Take(rest, "=")) return std::nullopt;
  rest = SkipBlanks(rest);
  if (!Take(rest, "\"")) return std::nullopt;
  const bool in_home = Take(rest, "$HOME/");
  if (!in_home && !rest.starts_with('/')) return std::nullopt;
  std::string folder;
  for (std::size_t at = 0; at < rest.size() && rest[at] != '"'; ++at) {
    if (rest[at] == '\\' && at + 1 < rest.size()) ++at;
    folder += rest[at];
  }
  return in_home ? home / folder : std::filesystem::path(folder);
}

// Runs that start in one second; more is a loop gone wrong, not a seller.
constexpr int kMaxNameSuffix = 1000;

std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::filesystem::path() : std::filesystem::path(value);
}

}  // namespace

std::filesystem::path XdgDesktopFolder() {
  const std::filesystem::path home = FromEnvironment("HOME");
  std::filesystem::path config = FromEnvironment("XDG_CONFIG_HOME");
  if (config.empty()) config = home / ".config";
  std::optional<std::filesystem::path> desktop;
  std::ifstream dirs(config / "user-dirs.dirs");
  for (std::string line; std::getline(dirs, line);) {
    if (auto entry = DesktopEntry(line, home)) desktop = std::move(entry);  // the last one counts
  }
  return desktop.value_or(home / "Desktop");
}

DefaultOutput MakeDefaultOutput(const std::filesystem::path& desktop) {
  const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
  std::string base = common::TextFromPath(desktop);
  if (!base.empty() && common::FindLastText(base, separator) != base.size() - 1) base += separator;
  const std::string folder = base + messages::DefaultFolderName();
  std::error_code error;
  std::filesystem::create_directories(common::PathFromText(folder), error);
  // Creating the image folder claims the name, also against another program
  // starting a run in the same second: a name whose folder or package is
  // there already belongs to an earlier run.
  const std::string stamped = "csv" + common::SecondStamp();
  std::string name = stamped;
  for (int suffix = 2; suffix <= kMaxNameSuffix; ++suffix) {
    const std::string image_folder = folder + separator + name;
    const bool claimed =
        std::filesystem::create_directory(common::PathFromText(image_folder), error);
    if (error) break;  // the run then fails to write and says why
    if (claimed) {
      if (!std::filesystem::exists(common::PathFromText(image_folder + ".csv"), error)) break;
      std::filesystem::remove(common::PathFromText(image_folder), error);  // not ours after all
    }
    name = stamped + "_" + std::to_string(suffix);
  }
  return {folder + separator + name + ".csv", {folder + separator, name}};
}

}  // namespace run
