#pragma once

#include "cli/command.h"

namespace cli {

struct GlobalOptions;

// `collect --mode single|shop|list --list FILE [--verification-wait SECONDS]
// ADDRESS...`: collects each address as "添加到列表" would and appends the rows
// to the list file. Ends with 1 when an address gave no rows or a result page
// stayed a verification page, after the rows it got are written.
Command AddCollectCommand(CLI::App& app, const GlobalOptions& global);

}  // namespace cli
