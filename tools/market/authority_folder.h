#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace market {

// Where the strict market leaves its authority's certificate for clients: the
// folder it is given, or else a fresh one under the system's temporary folder
// (TMPDIR), which goes, with everything in it, when this does.
class AuthorityFolder {
 public:
  explicit AuthorityFolder(std::filesystem::path given = {});
  ~AuthorityFolder();
  AuthorityFolder(const AuthorityFolder&) = delete;
  AuthorityFolder& operator=(const AuthorityFolder&) = delete;

  // Empty when no folder could be made.
  const std::filesystem::path& Path() const;

  // Writes the file `name` in the folder; its path, or empty when that failed.
  std::optional<std::filesystem::path> Write(std::string_view name, std::string_view text) const;

 private:
  std::filesystem::path path_;
  bool made_here_ = false;
};

}  // namespace market
