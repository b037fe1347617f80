#include "gui/qt_label_control.h"

#include <QLabel>

#include "gui/gbk_qstring.h"

namespace gui {

QtLabelControl::QtLabelControl(QLabel& widget) : widget_(widget) {}

std::string QtLabelControl::Text() const { return GbkFromQString(widget_.text()); }

void QtLabelControl::SetText(std::string_view text) { widget_.setText(QStringFromGbk(text)); }

}  // namespace gui
