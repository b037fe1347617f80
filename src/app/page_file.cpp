#include "app/page_file.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace app {
namespace {

PageFileBytes Failed(PageFileFailure failure, int error = 0) {
  return {.bytes = {}, .failure = failure, .error = error};
}

}  // namespace

PageFileBytes ReadDescriptorBytes(int fd, std::size_t max_bytes) {
  std::string bytes;
  char block[64 * 1024];
  while (true) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got == 0) return {.bytes = std::move(bytes)};
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failed(PageFileFailure::kNotRead, errno);
    }
    if (bytes.size() + static_cast<std::size_t>(got) > max_bytes) {
      return Failed(PageFileFailure::kTooLarge);
    }
    bytes.append(block, static_cast<std::size_t>(got));
  }
}

PageFileBytes ReadPageFileBytes(const std::filesystem::path& file, std::size_t max_bytes) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Failed(PageFileFailure::kNotOpened, errno);
  struct stat status {};
  PageFileBytes read;
  if (fstat(fd, &status) != 0) {
    read = Failed(PageFileFailure::kNotRead, errno);
  } else if (S_ISDIR(status.st_mode)) {
    read = Failed(PageFileFailure::kDirectory);
  } else if (!S_ISREG(status.st_mode)) {
    read = Failed(PageFileFailure::kNotRegular);
  } else if (static_cast<std::uintmax_t>(status.st_size) > max_bytes) {
    read = Failed(PageFileFailure::kTooLarge);
  } else {
    read = ReadDescriptorBytes(fd, max_bytes);
  }
  close(fd);
  return read;
}

}  // namespace app
