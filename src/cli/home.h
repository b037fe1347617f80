#pragma once

#include <optional>

#include "app/settings/data_directory.h"

namespace cli {

struct GlobalOptions;

// Resolves the data files, makes sure their folders exist, points the
// HTTP engine's cookie jar at it and trusts the authorities of [ENDPOINTS]
// ca_file. Prints a one-line reason and gives nothing on failure.
std::optional<app::DataFiles> OpenHome(const GlobalOptions& global);

}  // namespace cli
