#pragma once

#include "cli/command.h"

namespace cli {

struct GlobalOptions;

// `generate --list FILE ...`: a data package from a list file, as "生成数据包" makes it.
Command AddGenerateCommand(CLI::App& app, const GlobalOptions& global);

}  // namespace cli
