#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace common {

struct SaveOptions {
  // The file holds secrets: it is written with mode 0600 whatever the file it
  // replaces allowed.
  bool private_mode = false;
  // Flushes the file to disk before it takes the old one's place and the
  // folder after, so a power cut leaves either the old bytes or the new ones.
  bool durable = true;
  // Runs on the finished temporary's descriptor just before it is renamed
  // into place (a caller can lock the new file before anyone can open it by
  // name). A reason aborts the save with the old file untouched. The
  // descriptor is closed by SaveFile afterwards; dup it to keep it.
  std::function<std::optional<std::string>(int descriptor)> before_rename;
};

// Replaces the file at `path` with `bytes` as one step: the bytes go to a new
// file of a unique name in the same folder, which is then renamed over the
// path, so a reader sees the old file or the new one and never a part, and a
// failure leaves the old file as it was and no temporary behind.
//
// A path that is a symbolic link (or a chain of them) is written through: the
// link stays, the file it names is replaced. The new file keeps the permission
// bits of the file it replaces; a new one gets 0666 less the umask (0600 in
// private mode).
//
// Nothing on success; else a short reason naming the step and the system's
// error, e.g. "cannot create a temporary file in /x: No space left on device".
[[nodiscard]] std::optional<std::string> SaveFile(const std::filesystem::path& path,
                                                  std::string_view bytes,
                                                  const SaveOptions& options = {});

}  // namespace common
