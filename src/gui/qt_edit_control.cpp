#include "gui/qt_edit_control.h"

#include <QLineEdit>

#include "gui/gbk_qstring.h"

namespace gui {

QtEditControl::QtEditControl(QLineEdit& widget) : widget_(widget) {}

std::string QtEditControl::Text() const { return GbkFromQString(widget_.text()); }

void QtEditControl::SetText(std::string_view text) { widget_.setText(QStringFromGbk(text)); }

}  // namespace gui
