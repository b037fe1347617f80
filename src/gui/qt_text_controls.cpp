#include "gui/qt_text_controls.h"

#include <QLabel>
#include <QLineEdit>

#include "gui/gbk_qstring.h"

namespace gui {

QtEditControl::QtEditControl(QLineEdit& widget) : widget_(widget) {}

std::string QtEditControl::Text() const { return GbkFromQString(widget_.text()); }

void QtEditControl::SetText(std::string_view text) { widget_.setText(QStringFromGbk(text)); }

QtLabelControl::QtLabelControl(QLabel& widget) : widget_(widget) {}

std::string QtLabelControl::Text() const { return GbkFromQString(widget_.text()); }

void QtLabelControl::SetText(std::string_view text) { widget_.setText(QStringFromGbk(text)); }

}  // namespace gui
