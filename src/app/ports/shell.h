#pragma once

#include <filesystem>
#include <string_view>

namespace app {

// The desktop's "open": hands a file or a web address to its default program
// and returns without waiting for it. Window thread only.
class Shell {
 public:
  virtual ~Shell() = default;

  virtual void OpenFile(const std::filesystem::path& file) = 0;
  // A web address as GBK text, as the item list holds it.
  virtual void OpenAddress(std::string_view address) = 0;
};

}  // namespace app
