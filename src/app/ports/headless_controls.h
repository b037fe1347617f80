#pragma once

#include <string>
#include <string_view>

#include "app/ports/headless_item_list_control.h"
#include "app/ports/headless_option_controls.h"
#include "app/ports/log_control.h"
#include "app/ports/main_window_controls.h"
#include "app/ports/settings_controls.h"
#include "app/ports/text_control.h"

// The window's controls as plain data, for the command line and the tests.
// Like any window, touch them only on the window thread.
namespace app {

// A label or an edit box: both only hold one text.
class HeadlessTextControl final : public TextControl {
 public:
  std::string Text() const override;
  void SetText(std::string_view text) override;

 private:
  std::string text_;
};

class HeadlessLogControl final : public LogControl {
 public:
  std::string Text() const override;
  void AppendText(std::string_view text) override;

 private:
  std::string text_;
};

// The main window's working controls, in the window's start state.
struct HeadlessWindow {
  HeadlessWindow();
  MainWindowControls Controls();

  HeadlessItemListControl item_list;
  HeadlessTextControl count_label;
  HeadlessLogControl operation_log;
  HeadlessTextControl address_box;
};

// The settings controls, in the window's start state.
struct HeadlessSettingsControls {
  HeadlessSettingsControls();
  SettingsControls Controls();

  HeadlessOptionControls options;
  HeadlessTextControl replacement_link_box;
  HeadlessTextControl save_path_box;
};

}  // namespace app
