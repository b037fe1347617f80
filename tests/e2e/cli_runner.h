#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct CliResult {
  int exit_code = -1;
  std::string out;  // stdout bytes
  std::string err;  // stderr bytes
};

// Runs itempack-cli with the arguments and a data directory of the test's own,
// and waits for it to end.
CliResult RunCli(const std::vector<std::string>& arguments, const std::filesystem::path& home);

}  // namespace e2e
