#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/answer_command.h"
#include "cli/check_command.h"
#include "cli/collect_command.h"
#include "cli/command.h"
#include "cli/exit_code.h"
#include "cli/fetch_command.h"
#include "cli/generate_command.h"
#include "cli/global_options.h"
#include "cli/item_command.h"
#include "cli/line_breaks.h"
#include "net/request_parts.h"

int main(int argc, char** argv) {
  CLI::App app{"itempack: collect marketplace items and build listing-tool data packages"};
  app.set_version_flag("--version", std::string(ITEMPACK_VERSION));
  app.require_subcommand(1);

  cli::GlobalOptions global;
  app.add_option("--home", global.home,
                 "data directory (default: $ITEMPACK_HOME, else the executable's folder when "
                 "writable, else ~/.config/itempack and ~/.local/share/itempack)");

  const std::vector<cli::Command> commands = {
      cli::AddFetchCommand(app, global),    cli::AddCollectCommand(app, global),
      cli::AddAnswerCommand(app),           cli::AddItemCommand(app, global),
      cli::AddGenerateCommand(app, global), cli::AddCheckCommand(app),
  };
  // What fetch sends as it is given; the request line and headers carry these.
  cli::RefuseLineBreaks(*app.get_subcommand("fetch"),
                        {"URL", "--method", "--header", "--cookie", "--proxy"});

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "itempack-cli: %s\n", error.what());
    return static_cast<int>(cli::ExitCode::kFailure);
  }
  if (const std::string problem = net::DeadlineVariableProblem(); !problem.empty()) {
    std::fprintf(stderr, "itempack-cli: warning: %s\n", problem.c_str());
  }
  for (const auto& command : commands) {
    if (command.parser->parsed()) return command.run();
  }
  return static_cast<int>(cli::ExitCode::kFailure);
}
