#pragma once

#include "cli/command.h"

namespace cli {

struct GlobalOptions;

// `collect --mode single|shop|list --list FILE ADDRESS...`: collects each
// address as "添加到列表" would and appends the rows to the list file.
Command AddCollectCommand(CLI::App& app, const GlobalOptions& global);

}  // namespace cli
