#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The file's bytes; empty when it cannot be read (missing ones included).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// common::SaveFile with its defaults (durable, links written through), for
// callers that only need to know whether it worked. False when any step failed.
[[nodiscard]] bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace app
