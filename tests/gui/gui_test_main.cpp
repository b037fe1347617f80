#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>

#include "temp_folder.h"

namespace {

// The offscreen screen: 1024 × 700 of the windows' own pixels, a small
// laptop's, whatever QT_SCALE_FACTOR a run of the tests sets.
void WriteScreen(const std::filesystem::path& file) {
  const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                           ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                           : 1.0;
  const auto pixels = [scale](int size) { return std::to_string(std::lround(size * scale)); };
  std::ofstream(file) << R"({"screens": [{"name": "laptop", "width": )" << pixels(1024)
                      << R"(, "height": )" << pixels(700) << "}]}";
}

}  // namespace

// Widgets need an application object before the first test builds one.
// Without a display the tests run offscreen, also when ctest lists them.
int main(int argc, char** argv) {
  // The login window's browser runs without a GPU, and as root only without
  // its sandbox.
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  // Qt keeps what the file dialogs saw in the user's QtProject.conf and, without
  // a session, makes $TMPDIR/runtime-$USER; both stay behind. The tests give it
  // folders of their own instead, gone at the end.
  const app::TempFolder session;
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
    const auto folder = session.Path() / variable;
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);  // Qt wants 0700
    qputenv(variable, QByteArray::fromStdString(folder.string()));
  }
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") {
    const auto screen = session.Path() / "screen.json";
    WriteScreen(screen);
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" + QByteArray::fromStdString(screen.string()));
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the login window's browser
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
