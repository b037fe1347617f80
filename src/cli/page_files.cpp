#include "cli/page_files.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

// Far above any saved page; past it the input is no page, and standard input
// fed from a device such as /dev/zero would otherwise be read until memory
// runs out.
constexpr std::size_t kMaxPageBytes = std::size_t{256} << 20;

std::string Reason(int error) { return std::strerror(error); }

// The rest of fd's bytes; nothing, with the reason out, when a read fails or
// they pass kMaxPageBytes.
std::optional<std::string> ReadAll(int fd, std::string& reason) {
  std::string bytes;
  char block[65536];
  while (true) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got == 0) return bytes;
    if (got < 0) {
      if (errno == EINTR) continue;
      reason = Reason(errno);
      return std::nullopt;
    }
    bytes.append(block, static_cast<std::size_t>(got));
    if (bytes.size() > kMaxPageBytes) {
      reason = "larger than 256 MiB, too large for a saved page";
      return std::nullopt;
    }
  }
}

// The file's bytes; nothing, with the reason out, when it cannot be read.
std::optional<std::string> ReadNamedFile(const std::string& name, std::string& reason) {
  // Without O_NONBLOCK, opening a FIFO nobody writes to would wait for ever.
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    reason = Reason(errno);
    return std::nullopt;
  }
  struct stat status {};
  std::optional<std::string> bytes;
  if (fstat(fd, &status) != 0) {
    reason = Reason(errno);
  } else if (S_ISDIR(status.st_mode)) {
    reason = "a directory";
  } else if (!S_ISREG(status.st_mode)) {
    reason = "not a regular file (give - to read a pipe from standard input)";
  } else {
    bytes = ReadAll(fd, reason);
  }
  close(fd);
  return bytes;
}

}  // namespace

std::variant<std::vector<PageFile>, std::string> ReadPageFiles(
    const std::vector<std::string>& names) {
  std::vector<PageFile> files;
  for (const std::string& name : names) {
    const bool standard_input = name == "-";
    std::string reason;
    auto bytes = standard_input ? ReadAll(STDIN_FILENO, reason) : ReadNamedFile(name, reason);
    const std::string shown = standard_input ? "standard input" : name;
    if (!bytes) return "cannot read " + shown + ": " + reason;
    files.push_back({shown, std::move(*bytes)});
  }
  return files;
}

}  // namespace cli
