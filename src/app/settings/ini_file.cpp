/*
 * Ties one INI file's path to the text rules in ini_text, reading the whole file for every read
 * and rewriting it for every write of a single key.
 */
#include "app/settings/ini_file.h"

#include <optional>
#include <system_error>
#include <utility>

#include "app/settings/ini_text.h"
#include "app/whole_file.h"
#include "common/save_file.h"

namespace app {

IniFile::IniFile(std::filesystem::path file) : file_(std::move(file)) {}

const std::filesystem::path& IniFile::Path() const { return file_; }

std::string IniFile::Read(std::string_view section, std::string_view key,
                          std::string_view default_value) const {
  // A missing file and an unreadable one both become empty text, so the default comes back.
  return ReadIniValue(ReadWholeFile(file_).value_or(""), section, key, default_value);
}

std::optional<std::string> IniFile::Write(std::string_view section, std::string_view key,
                                          std::string_view value) const {
  std::error_code error;
  const bool exists = std::filesystem::exists(file_, error);
  if (error) return "cannot look at " + file_.string() + ": " + error.message();
  std::string current;
  // A missing file starts from empty text. An existing file that cannot be read stops the write,
  // since building from empty text would drop its other keys.
  if (exists) {
    auto bytes = ReadWholeFile(file_);
    if (!bytes) return "cannot read " + file_.string();
    current = std::move(*bytes);
  }
  const auto written = WriteIniValue(current, section, key, value);
  // WriteIniValue refused the section, key or value.
  if (!written) return "a name or value that the file cannot hold";
  // SaveFile's result passes through unchanged: nothing on success, else its reason.
  return common::SaveFile(file_, *written);
}

}  // namespace app
