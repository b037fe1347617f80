#pragma once

#include <QString>

namespace gui {

// A caption or name written in our sources (UTF-8).
inline QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Controls carry their design names as object names: tests find them by it.
template <typename Widget>
Widget* Named(Widget* widget, const char* design_name) {
  widget->setObjectName(Utf8(design_name));
  return widget;
}

}  // namespace gui
