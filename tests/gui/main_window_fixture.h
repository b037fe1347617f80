#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include "app/ports/headless_prompts.h"
#include "app/ports/headless_shell.h"
#include "app/settings/endpoints.h"
#include "find_control.h"
#include "gui/main_window.h"
#include "temp_folder.h"

// Failures show Qt texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace gui {

// A main window over a data directory of the test's own, with the prompts
// answered and the shell recorded through the ports' headless adapters.
class MainWindowTest : public testing::Test {
 protected:
  MainWindowTest();

  // A new window over the same data directory, as a restart would make it.
  void Reopen();

  // The window's control of that design name; fails the test when missing.
  template <typename Widget>
  Widget& Find(const char* name) {
    auto* found = FindControl<Widget>(*window_, QString::fromUtf8(name));
    if (found == nullptr) {
      ADD_FAILURE() << "no control " << name;
      throw std::runtime_error(name);
    }
    return *found;
  }

  void Click(const char* button_name);

  app::TempFolder home_;
  app::TempFolder desktop_;
  // The window's [ENDPOINTS]; none, unless a test sets them and reopens.
  app::Endpoints endpoints_;
  app::HeadlessPrompts prompts_;
  app::HeadlessShell shell_;
  std::vector<int> exit_codes_;  // each end of the program asked for
  std::unique_ptr<MainWindow> window_;
};

}  // namespace gui
