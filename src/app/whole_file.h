#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The file's bytes; empty when it cannot be read (missing ones included).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Writes the bytes to a new file beside `file` and renames it over `file`, so a
// reader never sees half a file and a failed write leaves the old one whole.
// False when any step failed.
[[nodiscard]] bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace app
