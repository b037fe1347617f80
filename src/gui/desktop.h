#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include <QTimer>

#include "app/settings/data_directory.h"

namespace app {
class Prompts;
class Shell;
}  // namespace app

namespace gui {

class MainWindow;
class TrayIcon;

// What start-up works with; the prompts and the shell must outlive the desktop.
struct DesktopSetup {
  app::DataFiles files;
  app::Prompts& prompts;
  app::Shell& shell;
  std::function<std::filesystem::path()> desktop_folder;
  std::function<void(int)> exit;
  // Whether a tray shows the program's icon (QSystemTrayIcon::isSystemTrayAvailable).
  std::function<bool()> tray_available;
  // Called once the main window exists, before start-up shows a box over it.
  std::function<void(MainWindow&)> window_made = {};
};

// The running program after start-up: the main window, its tray icon and the
// working-set timer.
class Desktop {
 public:
  // The start-up sequence, splash window included. Nothing when no credential
  // pair could be loaded: the user was told why, in a box and on stderr, and
  // the program is to end. Lines skipped in the credentials go to the log.
  static std::unique_ptr<Desktop> Start(DesktopSetup setup);
  ~Desktop();

  MainWindow& Window() const;

 private:
  Desktop(std::unique_ptr<MainWindow> window, std::function<bool()> tray_available);

  std::unique_ptr<MainWindow> window_;
  TrayIcon* tray_icon_;  // owned by the window
  QTimer trim_timer_;
};

}  // namespace gui
