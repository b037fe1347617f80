#include <gtest/gtest.h>

#include <QApplication>

// Widgets need an application object before the first test builds one.
// Without a display the tests run offscreen, also when ctest lists them.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
