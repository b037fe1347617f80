#pragma once

#include "cli/command.h"

namespace cli {

struct GlobalOptions;

// `item ID`: one item answer, asked with the first credential pair as a run would.
Command AddItemCommand(CLI::App& app, const GlobalOptions& global);

}  // namespace cli
