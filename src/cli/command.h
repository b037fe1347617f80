#pragma once

#include <functional>

namespace CLI {
class App;
}

namespace cli {

// One subcommand: its parser, and what runs when it was given.
struct Command {
  CLI::App* parser = nullptr;
  std::function<int()> run;
};

}  // namespace cli
