#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace e2e {

// A data directory of the running test's own, removed when the test ends.
class CliTest : public testing::Test {
 protected:
  app::TempFolder folder_;
  const std::filesystem::path home_ = folder_.Path();
};

struct CliResult {
  int exit_code = -1;
  std::string out;  // stdout bytes
  std::string err;  // stderr bytes
};

// Runs itempack-cli with the arguments and a data directory of the test's own,
// and waits for it to end; in `cwd` when one is given.
CliResult RunCli(const std::vector<std::string>& arguments, const std::filesystem::path& home,
                 const std::filesystem::path& cwd = {});

// RunCli with `input` on stdin through a pipe, closed after it: at most 1 MiB.
CliResult RunCliWithInput(const std::vector<std::string>& arguments,
                          const std::filesystem::path& home, std::string_view input);

// What a measured run may use, and the environment it gets beside the test's own.
struct CliLimits {
  // RLIMIT_FSIZE for the program, SIGXFSZ ignored: a write past it fails with EFBIG.
  std::optional<std::uintmax_t> file_size_bytes;
  std::vector<std::string> environment;  // "NAME=value", added or replacing
  // When not 0, SIGALRM ends a program still running after this long, so that
  // a hang fails the test instead of holding it.
  std::chrono::seconds watchdog{0};
};

struct MeasuredCliResult : CliResult {
  int signal = 0;        // the signal that ended the program; 0 when it exited
  long max_rss_kib = 0;  // its peak resident memory
  std::chrono::milliseconds took{0};
};

// RunCli within `limits`, stdin empty, and what the run cost: how long and
// how much memory.
MeasuredCliResult RunCliMeasured(const std::vector<std::string>& arguments,
                                 const std::filesystem::path& home, const CliLimits& limits);

// Writes the data directory's options.ini so that it sends the item service's
// requests (gateway and both proxies) to the market on `port`.
void WriteMarketEndpoints(const std::filesystem::path& home, int port);

// itempack-cli running in the background, its stderr read through a pipe.
class CliProcess {
 public:
  CliProcess(const std::vector<std::string>& arguments, const std::filesystem::path& home);
  ~CliProcess();  // kills a process still running
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  // Reads stderr until it holds `text`; false when stderr ended first.
  bool AwaitErr(std::string_view text);
  // The same, for at most `within`: false also when that passed first.
  bool AwaitErr(std::string_view text, std::chrono::milliseconds within);
  void Interrupt();  // Ctrl-C
  void Terminate();  // SIGTERM
  void Kill();       // SIGKILL, and waits for the end
  CliResult Wait();  // the rest of stderr, stdout, and the exit code

 private:
  pid_t pid_ = -1;
  int err_pipe_ = -1;
  std::filesystem::path out_file_;
  bool ReadErrUntil(std::string_view text,
                    std::optional<std::chrono::steady_clock::time_point> deadline);

  std::string err_;
};

}  // namespace e2e
