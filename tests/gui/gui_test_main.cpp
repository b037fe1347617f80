#include <optional>

#include <gtest/gtest.h>

#include <QApplication>

#include "temp_folder.h"

// Widgets need an application object before the first test builds one.
// Without a display the tests run offscreen, also when ctest lists them.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The login window's browser runs without a GPU, and as root only without
  // its sandbox.
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  // Without a session's runtime folder Qt makes $TMPDIR/runtime-$USER, and leaves it.
  std::optional<app::TempFolder> runtime;
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    runtime.emplace();
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime->Path().string()));
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the login window's browser
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
