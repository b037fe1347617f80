#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/ports/shell.h"

namespace app {

// A shell without a desktop: records what it was asked to open, and opens
// nothing. Like any window, touch it only on the window thread.
class HeadlessShell final : public Shell {
 public:
  void OpenFile(const std::filesystem::path& file) override;
  void OpenAddress(std::string_view address) override;

  const std::vector<std::filesystem::path>& OpenedFiles() const;
  const std::vector<std::string>& OpenedAddresses() const;

 private:
  std::vector<std::filesystem::path> opened_files_;
  std::vector<std::string> opened_addresses_;
};

}  // namespace app
