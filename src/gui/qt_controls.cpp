#include "gui/qt_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "gui/collect_page.h"
#include "gui/gbk_qstring.h"
#include "gui/settings_page.h"

namespace gui {

QtEditControl::QtEditControl(QLineEdit& widget) : widget_(widget) {}

std::string QtEditControl::Text() const { return GbkFromQString(widget_.text()); }

void QtEditControl::SetText(std::string_view text) { widget_.setText(QStringFromGbk(text)); }

QtLabelControl::QtLabelControl(QLabel& widget) : widget_(widget) {}

std::string QtLabelControl::Text() const { return GbkFromQString(widget_.text()); }

void QtLabelControl::SetText(std::string_view text) { widget_.setText(QStringFromGbk(text)); }

QtLogControl::QtLogControl(QPlainTextEdit& widget) : widget_(widget) {}

std::string QtLogControl::Text() const { return text_; }

void QtLogControl::AppendText(std::string_view text) {
  text_ += text;
  QString shown = QStringFromGbk(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QTextCursor cursor = widget_.textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(shown);
  widget_.setTextCursor(cursor);
  widget_.ensureCursorVisible();
}

QtWindowControls::QtWindowControls(CollectPage& page)
    : item_list(page.ItemList()),
      count_label(page.CountLabel()),
      operation_log(page.OperationLog()),
      address_box(page.AddressBox()) {}

app::MainWindowControls QtWindowControls::Controls() {
  return {.item_list = item_list,
          .count_label = count_label,
          .operation_log = operation_log,
          .address_box = address_box};
}

QtSettingsControls::QtSettingsControls(SettingsPage& settings_page, CollectPage& collect_page)
    : options(settings_page),
      replacement_link_box(settings_page.ReplacementLinkBox()),
      save_path_box(collect_page.SavePathBox()) {}

app::SettingsControls QtSettingsControls::Controls() {
  return {.options = options,
          .replacement_link_box = replacement_link_box,
          .save_path_box = save_path_box};
}

}  // namespace gui
