#pragma once

#include <optional>

#include "app/settings/data_directory.h"

namespace cli {

struct GlobalOptions;

// Resolves the data directory, makes sure its options folder exists and points the
// HTTP engine's cookie jar at it. Prints a one-line reason and gives nothing on failure.
std::optional<app::DataFiles> OpenHome(const GlobalOptions& global);

}  // namespace cli
