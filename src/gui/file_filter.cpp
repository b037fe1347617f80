#include "gui/file_filter.h"

#include "gui/gbk_qstring.h"

namespace gui {

QString QtFileFilter(std::string_view filter) {
  const auto bar = filter.find('|');
  QString description = QStringFromGbk(bar == std::string_view::npos ? "" : filter.substr(0, bar));
  QString patterns =
      QStringFromGbk(bar == std::string_view::npos ? filter : filter.substr(bar + 1)).trimmed();
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  if (description.endsWith(QLatin1Char(')'))) {
    const auto open = description.lastIndexOf(QLatin1Char('('));
    if (open >= 0) description.truncate(open);
  }
  description = description.trimmed();
  if (description.isEmpty()) description = patterns;
  return description + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

}  // namespace gui
