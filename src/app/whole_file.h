#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The file's bytes; empty when it cannot be read (missing ones included).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace app
