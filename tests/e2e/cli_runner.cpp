/*
 * Launches the command-line program under test as a child process, with "--home" set to the test's
 * directory, and collects its exit code and output. RunCli and RunCliWithInput spawn it with
 * stdout and stderr going to files in that directory, wait for it to end, and then read both
 * files. RunCliMeasured forks instead and sends both streams through pipes. It can set a file-size
 * limit and an alarm in the child, and it reports the terminating signal, peak memory and elapsed
 * time. CliProcess leaves the program running and reads stderr from a pipe as the test waits for
 * text; it reaps the child on Wait, Kill or destruction. WriteMarketEndpoints points options.ini's
 * hosts at a local port.
 */
#include "cli_runner.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// The process environment, passed unchanged to Spawn's children and copied by EnvironmentWith.
extern char** environ;

namespace e2e {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every run puts the program path, then "--home" and the directory, ahead of the test's own
// arguments.
std::vector<std::string> Words(const std::vector<std::string>& arguments,
                               const std::filesystem::path& home) {
  std::vector<std::string> words = {ITEMPACK_CLI, "--home", home.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

// Starts the program with stdout into `out_file` and stderr into `err_fd`, in
// `cwd` when one is given, and stdin from `in_fd` when it is not -1.
pid_t Spawn(std::vector<std::string> words, const std::filesystem::path& out_file, int err_fd,
            const std::filesystem::path& cwd = {}, int in_fd = -1) {
  // The pointers point into `words`, which is taken by value, so they stay valid until posix_spawn
  // returns.
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  if (in_fd >= 0) posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = -1;
  // A failed spawn gives -1, which ExitCodeOf turns into exit code -1 without waiting.
  if (posix_spawn(&pid, ITEMPACK_CLI, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int ExitCodeOf(pid_t pid) {
  int status = 0;
  // A failed spawn, a failed wait and a child ended by a signal all give -1, so the code alone
  // does not tell them apart.
  if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The test's environment with `added` ("NAME=value") in place of any same names.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& added) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    // The name keeps its "=", so "PATH=" does not match an added "PATHX=1". An entry with no "="
    // gives an empty name, which any added variable matches, so that entry is dropped whenever
    // something is added.
    const std::string_view name = variable.substr(0, variable.find('=') + 1);
    bool replaced = false;
    for (const std::string& other : added) replaced = replaced || other.starts_with(name);
    if (!replaced) variables.emplace_back(variable);
  }
  variables.insert(variables.end(), added.begin(), added.end());
  return variables;
}

// The pointers point into `words`, which must outlive the result and must not grow.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (auto& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// Reads both pipes to their ends, whichever the program writes first.
void ReadBoth(int out_pipe, int err_pipe, std::string& out, std::string& err) {
  // Polling both pipes means the child never blocks on a full pipe while the other one is being
  // drained.
  pollfd ends[2] = {{.fd = out_pipe, .events = POLLIN, .revents = 0},
                    {.fd = err_pipe, .events = POLLIN, .revents = 0}};
  std::string* texts[2] = {&out, &err};
  char buffer[4096];
  while (ends[0].fd >= 0 || ends[1].fd >= 0) {
    if (poll(ends, 2, -1) < 0) return;
    for (int k = 0; k < 2; ++k) {
      if (ends[k].fd < 0 || ends[k].revents == 0) continue;
      const ssize_t got = read(ends[k].fd, buffer, sizeof buffer);
      // Zero means end of file, which comes once the child's copies of the write end are closed;
      // an error is treated the same way.
      if (got <= 0) {
        ends[k].fd = -1;  // poll skips it from now on
      } else {
        texts[k]->append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
}

MeasuredCliResult RunCliMeasured(const std::vector<std::string>& arguments,
                                 const std::filesystem::path& home, const CliLimits& limits) {
  std::filesystem::create_directories(home);
  std::vector<std::string> words = Words(arguments, home);
  std::vector<std::string> variables = EnvironmentWith(limits.environment);
  const std::vector<char*> argv = Pointers(words);
  const std::vector<char*> envp = Pointers(variables);
  // Pipes, not files: a file-size limit must not cut what the program says.
  int out_ends[2];
  int err_ends[2];
  MeasuredCliResult result;
  if (pipe2(out_ends, O_CLOEXEC) != 0) return result;
  if (pipe2(err_ends, O_CLOEXEC) != 0) {
    close(out_ends[0]);
    close(out_ends[1]);
    return result;
  }
  // Stdin comes from /dev/null, so a program that reads input sees end of file at once instead of
  // waiting.
  const int in_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const auto start = std::chrono::steady_clock::now();
  // fork rather than posix_spawn, to set the limit in the child alone; only
  // async-signal-safe calls run between fork and exec.
  const pid_t pid = fork();
  if (pid == 0) {
    if (limits.file_size_bytes) {
      // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
      // program.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit size{.rlim_cur = *limits.file_size_bytes, .rlim_max = *limits.file_size_bytes};
      setrlimit(RLIMIT_FSIZE, &size);
    }
    // An alarm pending at exec stays pending in the new program.
    if (limits.watchdog.count() > 0) alarm(static_cast<unsigned>(limits.watchdog.count()));
    // The duplicated descriptors 0, 1 and 2 lose close-on-exec, while the O_CLOEXEC originals
    // close at exec.
    dup2(in_fd, 0);
    dup2(out_ends[1], 1);
    dup2(err_ends[1], 2);
    execve(ITEMPACK_CLI, argv.data(), envp.data());
    // 127 is the exit code if exec fails.
    _exit(127);
  }
  close(in_fd);
  // The parent must close its write ends, or ReadBoth would never see end of file.
  close(out_ends[1]);
  close(err_ends[1]);
  // When fork fails, pid is -1: reading and waiting are skipped, and the result keeps its defaults
  // apart from `took`.
  if (pid > 0) ReadBoth(out_ends[0], err_ends[0], result.out, result.err);
  close(out_ends[0]);
  close(err_ends[0]);
  int status = 0;
  rusage usage{};
  // wait4 also returns the child's resource usage; on Linux ru_maxrss is in kilobytes.
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.max_rss_kib = usage.ru_maxrss;
  }
  result.took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  return result;
}

namespace {

// RunCli, stdin from `in_fd` when it is not -1.
CliResult RunCliReading(const std::vector<std::string>& arguments,
                        const std::filesystem::path& home, const std::filesystem::path& cwd,
                        int in_fd) {
  std::filesystem::create_directories(home);
  const auto out_file = home / "cli.out";
  const auto err_file = home / "cli.err";
  // The child gets its own copy of this descriptor, so the parent closes it right after spawning.
  const int err_fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = Spawn(Words(arguments, home), out_file, err_fd, cwd, in_fd);
  close(err_fd);
  CliResult result;
  // The process is reaped before the files are read, so both are complete.
  result.exit_code = ExitCodeOf(pid);
  result.out = ReadAll(out_file);
  result.err = ReadAll(err_file);
  return result;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& arguments, const std::filesystem::path& home,
                 const std::filesystem::path& cwd) {
  return RunCliReading(arguments, home, cwd, -1);
}

CliResult RunCliWithInput(const std::vector<std::string>& arguments,
                          const std::filesystem::path& home, std::string_view input) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return {};
  // The whole input goes into the pipe before the program starts, so the
  // pipe must hold it; a write that would wait fails instead.
  fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(std::min<std::size_t>(input.size(), 1 << 20)));
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  const bool written =
      write(ends[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
  // Closing the write end first means the program sees end of file right after the input.
  close(ends[1]);
  if (!written) {
    close(ends[0]);
    ADD_FAILURE() << "the input of " << input.size() << " bytes does not fit the pipe";
    return {};
  }
  CliResult result = RunCliReading(arguments, home, {}, ends[0]);
  close(ends[0]);
  return result;
}

void WriteMarketEndpoints(const std::filesystem::path& home, int port) {
  std::filesystem::create_directories(home / "options");
  const std::string host = "127.0.0.1:" + std::to_string(port);
  // Lines end in CR LF, and all three hosts get the same local address.
  std::ofstream(home / "options" / "options.ini")
      << "[ENDPOINTS]\r\ngateway_host=" << host << "\r\nproxy_a_host=" << host
      << "\r\nproxy_b_host=" << host << "\r\n";
}

CliProcess::CliProcess(const std::vector<std::string>& arguments, const std::filesystem::path& home)
    : out_file_(home / "cli.out") {
  std::filesystem::create_directories(home);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  // Stdout goes to cli.out; stderr goes to the pipe, which ReadErrUntil reads as the test goes.
  pid_ = Spawn(Words(arguments, home), out_file_, ends[1]);
  // With the parent's write end closed, reads hit end of file once the program exits.
  close(ends[1]);
  err_pipe_ = ends[0];
}

CliProcess::~CliProcess() {
  if (pid_ > 0) {
    // Killing before reaping keeps the destructor from waiting on a program that would not end.
    kill(pid_, SIGKILL);
    ExitCodeOf(pid_);
  }
  if (err_pipe_ >= 0) close(err_pipe_);
}

bool CliProcess::AwaitErr(std::string_view text) { return ReadErrUntil(text, std::nullopt); }

bool CliProcess::AwaitErr(std::string_view text, std::chrono::milliseconds within) {
  return ReadErrUntil(text, std::chrono::steady_clock::now() + within);
}

// Everything read is appended to err_, so each search covers all stderr so far, including text
// that an earlier call already found.
bool CliProcess::ReadErrUntil(std::string_view text,
                              std::optional<std::chrono::steady_clock::time_point> deadline) {
  char buffer[4096];
  while (err_.find(text) == std::string::npos) {
    if (deadline) {
      // Rounding up makes a deadline under a millisecond away poll for one millisecond instead of
      // zero.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      pollfd ready{.fd = err_pipe_, .events = POLLIN, .revents = 0};
      // A deadline that has passed, a timeout or a poll error returns false. Without a deadline,
      // the read below blocks.
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    }
    const ssize_t got = read(err_pipe_, buffer, sizeof buffer);
    // End of file or an error gives false, and err_ keeps everything read so far.
    if (got <= 0) return false;
    err_.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

void CliProcess::Interrupt() {
  // Interrupt and Terminate only send a signal; Wait or the destructor still reaps the child.
  if (pid_ > 0) kill(pid_, SIGINT);
}

void CliProcess::Terminate() {
  if (pid_ > 0) kill(pid_, SIGTERM);
}

void CliProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  ExitCodeOf(pid_);
  // Clearing pid_ stops the destructor from signalling a process that has already been reaped.
  pid_ = -1;
}

CliResult CliProcess::Wait() {
  // Searching for a NUL byte reads until end of file, unless the program writes one; the result is
  // ignored.
  AwaitErr(std::string_view("\0", 1));  // to the end of stderr
  CliResult result;
  result.exit_code = ExitCodeOf(pid_);
  // Cleared after reaping so that the destructor sends no SIGKILL.
  pid_ = -1;
  result.out = ReadAll(out_file_);
  result.err = err_;
  return result;
}

}  // namespace e2e
