#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// One INI file read and written one key at a time, like the platform's profile
// functions (ini_text.h has the rules). Every call reads the file anew.
class IniFile {
 public:
  explicit IniFile(std::filesystem::path file);

  const std::filesystem::path& Path() const;

  // A missing or unreadable file reads as one without keys.
  std::string Read(std::string_view section, std::string_view key,
                   std::string_view default_value = {}) const;

  // Rewrites the whole file with the key set (ini_text.h), through a new file
  // renamed over the old one; a missing file is created, its folder is not.
  // Nothing when written, else why nothing was: the names or value cannot be
  // written, the folder is missing, or a file that is there cannot be read
  // (writing it would lose its other keys).
  [[nodiscard]] std::optional<std::string> Write(std::string_view section, std::string_view key,
                                                 std::string_view value) const;

 private:
  std::filesystem::path file_;
};

}  // namespace app
