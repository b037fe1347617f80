#include "app/ports/headless_shell.h"

namespace app {

void HeadlessShell::OpenFile(const std::filesystem::path& file) { opened_files_.push_back(file); }

void HeadlessShell::OpenAddress(std::string_view address) {
  opened_addresses_.emplace_back(address);
}

const std::vector<std::filesystem::path>& HeadlessShell::OpenedFiles() const {
  return opened_files_;
}

const std::vector<std::string>& HeadlessShell::OpenedAddresses() const { return opened_addresses_; }

}  // namespace app
