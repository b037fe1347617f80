#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "gui/desktop.h"

namespace app {
class Prompts;
class Shell;
}  // namespace app

namespace gui {

// Writes the data folder below `home` as the desktop app finds it at start:
// options.ini with every endpoint on the sample market's host 127.0.0.1:`port`
// and `more_endpoints` ("key=value\r\n" lines) added to [ENDPOINTS], and the
// item service's credentials.
void WriteMarketSettings(const std::filesystem::path& home, int port,
                         const std::string& more_endpoints = "");

// The desktop app over the data folder below `home`, answered by the test's
// prompts and shell, writing packages below `user_desktop`, with a tray.
// Nothing when it did not start.
std::unique_ptr<Desktop> StartTestDesktop(const std::filesystem::path& home, app::Prompts& prompts,
                                          app::Shell& shell,
                                          const std::filesystem::path& user_desktop);

}  // namespace gui
