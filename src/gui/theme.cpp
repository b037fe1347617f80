#include "gui/theme.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace gui {

void ApplyTheme() {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QPalette palette = QApplication::style()->standardPalette();
  const QColor accent = QColor::fromHsv(180, 140, 150);
  palette.setColor(QPalette::Window, QColor::fromHsv(180, 12, 244));
  palette.setColor(QPalette::Button, QColor::fromHsv(180, 18, 236));
  palette.setColor(QPalette::Highlight, accent);
  palette.setColor(QPalette::Link, accent.darker(130));
  QApplication::setPalette(palette);
}

}  // namespace gui
