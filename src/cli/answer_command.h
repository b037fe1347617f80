#pragma once

#include "cli/command.h"

namespace cli {

// `answer FILE PATH...`: the count and text at each path of a saved item answer.
Command AddAnswerCommand(CLI::App& app);

}  // namespace cli
