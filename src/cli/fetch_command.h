#pragma once

#include "cli/command.h"

namespace cli {

struct GlobalOptions;

// `fetch URL ...`: one request, the body to stdout as bytes.
Command AddFetchCommand(CLI::App& app, const GlobalOptions& global);

}  // namespace cli
