#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace app {

// Why a saved page or text was not read.
enum class PageFileFailure {
  kNone,
  kNotOpened,  // `error` says why
  kDirectory,
  kNotRegular,  // a pipe, a device or a socket
  kTooLarge,    // more than the caller's limit
  kNotRead,     // `error` says why
};

struct PageFileBytes {
  std::string bytes;  // empty unless read
  PageFileFailure failure = PageFileFailure::kNone;
  int error = 0;  // the errno of kNotOpened and kNotRead
};

// The rest of a descriptor's bytes, at most `max_bytes`: a pipe fed from a
// device would otherwise be read until memory runs out.
PageFileBytes ReadDescriptorBytes(int fd, std::size_t max_bytes);

// The bytes of a regular file of at most `max_bytes`. It is opened so that a
// FIFO in its place never waits for a writer, and anything but a regular file
// is turned away before a byte is read. Read to its end, not to the size seen
// at the start: a file still being written grows.
PageFileBytes ReadPageFileBytes(const std::filesystem::path& file, std::size_t max_bytes);

}  // namespace app
