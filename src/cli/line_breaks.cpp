#include "cli/line_breaks.h"

#include <string>

namespace cli {

CLI::Validator NoLineBreak() {
  return CLI::Validator(
      [](const std::string& value) {
        return value.find_first_of("\r\n") == std::string::npos
                   ? std::string()
                   : std::string("a line break (CR or LF) cannot go into a request");
      },
      "", "NoLineBreak");
}

void RefuseLineBreaks(CLI::App& command, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names)
    command.get_option(std::string(name))->check(NoLineBreak());
}

}  // namespace cli
