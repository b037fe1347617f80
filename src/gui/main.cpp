#include <filesystem>
#include <memory>

#include <QApplication>
#include <QStandardPaths>
#include <QSystemTrayIcon>

#include "app/settings/data_directory.h"
#include "gui/desktop.h"
#include "gui/qt_prompts.h"
#include "gui/qt_shell.h"

namespace {

std::filesystem::path DesktopFolder() {
  return std::filesystem::path(
      QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdU16String());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the login window's browser
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);  // a closed window waits in the tray
  gui::QtPrompts prompts(nullptr);
  gui::QtShell shell(prompts);
  const auto desktop = gui::Desktop::Start({
      .data_directory = app::ResolveDataDirectory(),
      .prompts = prompts,
      .shell = shell,
      .desktop_folder = DesktopFolder,
      .exit = [](int code) { QCoreApplication::exit(code); },
      .tray_available = &QSystemTrayIcon::isSystemTrayAvailable,
  });
  if (!desktop) return 1;
  return QApplication::exec();
}
