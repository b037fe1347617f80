#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTranslator>

#include "app/messages.h"
#include "app/settings/data_directory.h"
#include "gui/app_icons.h"
#include "gui/desktop.h"
#include "gui/gbk_qstring.h"
#include "gui/main_window.h"
#include "gui/qt_prompts.h"
#include "gui/qt_shell.h"
#include "gui/show_and_raise.h"
#include "gui/single_instance.h"
#include "net/request_parts.h"

namespace {

std::filesystem::path DesktopFolder() {
  return std::filesystem::path(
      QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdU16String());
}

// Qt's own dialogs in Chinese whatever the system's language. The catalog
// "qt" brings qtbase's with it; where it is missing, qtbase's alone does.
// Without either, the prompts still set Chinese texts of their own.
void LoadQtTranslations(QTranslator& translator) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* catalog : {"qt_zh_CN", "qtbase_zh_CN"}) {
    if (translator.load(QString::fromLatin1(catalog), folder)) {
      QCoreApplication::installTranslator(&translator);
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the login window's browser
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);  // a closed window waits in the tray
  // Desktops match the windows to the installed desktop file and its icon by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral(ITEMPACK_APP_ID));
  QApplication::setWindowIcon(gui::AppIcon());
  QTranslator qt_translator;
  LoadQtTranslations(qt_translator);
  gui::QtPrompts prompts(nullptr);
  if (const std::string problem = net::DeadlineVariableProblem(); !problem.empty()) {
    std::fprintf(stderr, "itempack: warning: %s\n", problem.c_str());
  }

  const app::DataFiles files = app::ResolveDataFiles();
  gui::SingleInstance instance(files);
  switch (instance.Claim()) {
    case gui::SingleInstance::Outcome::kFirst:
      break;
    case gui::SingleInstance::Outcome::kOtherShown:
      return 0;
    case gui::SingleInstance::Outcome::kOtherSilent:
      std::fprintf(stderr, "itempack: %s\n", instance.SilentMessage().toUtf8().constData());
      prompts.ShowMessage(gui::GbkFromQString(instance.SilentMessage()),
                          app::messages::HintTitle());
      return 1;
  }

  gui::QtShell shell(prompts);
  const auto desktop = gui::Desktop::Start({
      .files = files,
      .prompts = prompts,
      .shell = shell,
      .desktop_folder = DesktopFolder,
      .exit = [](int code) { QCoreApplication::exit(code); },
      .tray_available = &QSystemTrayIcon::isSystemTrayAvailable,
      .window_made =
          [&prompts, &instance](gui::MainWindow& window) {
            prompts.SetParent(&window);
            instance.OnShowRequested([&window] { gui::ShowAndRaise(window); });
          },
  });
  if (!desktop) return 1;
  return QApplication::exec();
}
