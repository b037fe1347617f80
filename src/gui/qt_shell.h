#pragma once

#include <filesystem>
#include <string_view>

#include "app/ports/shell.h"

namespace gui {

// The desktop's "open" through QDesktopServices.
class QtShell final : public app::Shell {
 public:
  void OpenFile(const std::filesystem::path& file) override;
  // An empty address opens nothing; one without a scheme is taken as http.
  void OpenAddress(std::string_view address) override;
};

}  // namespace gui
