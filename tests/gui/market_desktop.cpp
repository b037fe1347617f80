/*
 * Prepares a data folder whose endpoints all point at a local port, then starts the desktop app
 * over it with the test's prompts, shell, desktop folder and an exit that does nothing.
 */
#include "market_desktop.h"

#include "app/settings/data_directory.h"
#include "market/item_credentials.h"
#include "temp_folder.h"

namespace gui {

void WriteMarketSettings(const std::filesystem::path& home, int port,
                         const std::string& more_endpoints) {
  const auto files = app::DataFilesIn(home);
  // The options folder is created first, since the file writes below expect it to exist.
  std::filesystem::create_directories(files.options_folder);
  const std::string host = "127.0.0.1:" + std::to_string(port);
  app::WriteFileBytes(files.settings_file,
                      "[ENDPOINTS]\r\nitem_host=" + host + "\r\ngateway_host=" + host +
                          "\r\nproxy_a_host=" + host + "\r\nproxy_b_host=" + host +
                          "\r\nlogin_host=" + host + "\r\n" + more_endpoints);
  app::WriteFileBytes(files.credentials_file,
                      std::string(market::kGatewayKey) + " " + market::kGatewaySecret + "\n" +
                          market::kProxyAKey + " " + market::kProxyASecret + "\n");
}

std::unique_ptr<Desktop> StartTestDesktop(const std::filesystem::path& home, app::Prompts& prompts,
                                          app::Shell& shell,
                                          const std::filesystem::path& user_desktop) {
  // Exit ignores its code, so nothing ends the test process, and a tray is always reported
  // present.
  return Desktop::Start({
      .files = app::DataFilesIn(home),
      .prompts = prompts,
      .shell = shell,
      .desktop_folder = [user_desktop] { return user_desktop; },
      .exit = [](int) {},
      .tray_available = [] { return true; },
  });
}

}  // namespace gui
