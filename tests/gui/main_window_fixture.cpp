#include "main_window_fixture.h"

#include <QAbstractButton>
#include <QTest>

#include "app/settings/data_directory.h"

namespace gui {

MainWindowTest::MainWindowTest() { Reopen(); }

void MainWindowTest::Reopen() {
  window_.reset();
  window_ = std::make_unique<MainWindow>(MainWindowSetup{
      .files = app::DataFilesIn(home_.Path()),
      .endpoints = endpoints_,
      .credentials = {},
      .prompts = prompts_,
      .shell = shell_,
      .desktop_folder = [this] { return desktop_.Path(); },
      .exit = [this](int code) { exit_codes_.push_back(code); },
  });
  window_->show();
  window_->activateWindow();  // focus changes need an active window
  EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
}

void MainWindowTest::Click(const char* button_name) {
  // Near the left edge: a check box only takes clicks on its box and its text.
  auto& button = Find<QAbstractButton>(button_name);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
}

}  // namespace gui
