#include "gui/qt_log_control.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "gui/gbk_qstring.h"

namespace gui {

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

}  // namespace gui
