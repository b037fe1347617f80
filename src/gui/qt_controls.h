#pragma once

#include <string>
#include <string_view>

#include "app/ports/log_control.h"
#include "app/ports/main_window_controls.h"
#include "app/ports/settings_controls.h"
#include "app/ports/text_control.h"
#include "gui/qt_item_list_control.h"
#include "gui/qt_option_controls.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The window's controls as the core sees them, over the pages' widgets. The
// pages must outlive them.
namespace gui {

class CollectPage;
class SettingsPage;

// An edit box as a text control.
class QtEditControl final : public app::TextControl {
 public:
  explicit QtEditControl(QLineEdit& widget);

  std::string Text() const override;
  void SetText(std::string_view text) override;

 private:
  QLineEdit& widget_;
};

// A label as a text control.
class QtLabelControl final : public app::TextControl {
 public:
  explicit QtLabelControl(QLabel& widget);

  std::string Text() const override;
  void SetText(std::string_view text) override;

 private:
  QLabel& widget_;
};

// The log port over the read-only box "编辑框2". The box shows lines; the
// port keeps the bytes as appended, because a text widget turns "\r\n" into
// its own line breaks and could not give them back unchanged.
class QtLogControl final : public app::LogControl {
 public:
  explicit QtLogControl(QPlainTextEdit& widget);

  std::string Text() const override;
  void AppendText(std::string_view text) override;

 private:
  QPlainTextEdit& widget_;
  std::string text_;
};

// The main window's working controls, over the "采集" page's widgets.
struct QtWindowControls {
  explicit QtWindowControls(CollectPage& page);
  app::MainWindowControls Controls();

  QtItemListControl item_list;
  QtLabelControl count_label;
  QtLogControl operation_log;
  QtEditControl address_box;
};

// The settings controls: the "配置" page and the save-path box of the "采集"
// page.
struct QtSettingsControls {
  QtSettingsControls(SettingsPage& settings_page, CollectPage& collect_page);
  app::SettingsControls Controls();

  QtOptionControls options;
  QtEditControl replacement_link_box;
  QtEditControl save_path_box;
};

}  // namespace gui
