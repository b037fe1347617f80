#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "app/ports/shell.h"

class QString;
class QUrl;

namespace app {
class Prompts;
}

namespace gui {

// The desktop's "open" through QDesktopServices. Where nothing opens what
// was asked (no program for it), a box titled "提示" says "无法打开：" and
// the path or address.
class QtShell final : public app::Shell {
 public:
  // Opens a URL with its default program; false when none took it.
  using Opener = std::function<bool(const QUrl&)>;

  // The prompts must outlive the shell.
  explicit QtShell(app::Prompts& prompts, Opener open = {});

  void OpenFile(const std::filesystem::path& file) override;
  // An empty address opens nothing; one without a scheme is taken as http.
  void OpenAddress(std::string_view address) override;

 private:
  void Open(const QUrl& url, const QString& shown_as);

  app::Prompts& prompts_;
  Opener open_;
};

}  // namespace gui
