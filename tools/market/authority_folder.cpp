/*
 * Provides the folder where the market writes its authority certificate. A given folder is created
 * if needed and left in place afterwards. Otherwise a fresh mkdtemp folder is made and removed
 * with its contents on destruction. A failure leaves Path empty instead of throwing, and Write
 * then returns nullopt, so callers check its optional.
 */
#include "market/authority_folder.h"

#include <fstream>
#include <stdlib.h>
#include <string>
#include <system_error>
#include <utility>

namespace market {

AuthorityFolder::AuthorityFolder(std::filesystem::path given) {
  if (!given.empty()) {
    std::error_code error;
    std::filesystem::create_directories(given, error);
    // A given folder that cannot be created leaves path_ empty. made_here_ stays false on this
    // path, so a caller's folder is never removed.
    if (!error) path_ = std::move(given);
    return;
  }
  std::error_code error;
  const auto temporary = std::filesystem::temp_directory_path(error);
  if (error) return;
  std::string name = (temporary / "itempack-market-XXXXXX").string();
  if (::mkdtemp(name.data()) == nullptr) return;
  path_ = name;
  made_here_ = true;
}

AuthorityFolder::~AuthorityFolder() {
  if (!made_here_) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

const std::filesystem::path& AuthorityFolder::Path() const { return path_; }

std::optional<std::filesystem::path> AuthorityFolder::Write(std::string_view name,
                                                            std::string_view text) const {
  if (path_.empty()) return std::nullopt;
  const std::filesystem::path file = path_ / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing before the state check makes a failed final flush count as a failed write.
  out.close();
  if (!out) return std::nullopt;
  return file;
}

}  // namespace market
