#include "gui/file_filter.h"

#include <QStringList>

#include "gui/gbk_qstring.h"

namespace gui {
namespace {

QString QtFilter(const QString& given_description, const QString& given_patterns) {
  QString patterns = given_patterns.trimmed();
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  QString description = given_description;
  if (description.endsWith(QLatin1Char(')'))) {
    const auto open = description.lastIndexOf(QLatin1Char('('));
    if (open >= 0) description.truncate(open);
  }
  description = description.trimmed();
  if (description.isEmpty()) description = patterns;
  return description + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

}  // namespace

QString QtFileFilter(std::string_view filter) {
  const QStringList parts = QStringFromGbk(filter).split(QLatin1Char('|'));
  if (parts.size() == 1) return QtFilter({}, parts.front());
  QStringList filters;
  for (qsizetype at = 0; at + 1 < parts.size(); at += 2) {
    filters.push_back(QtFilter(parts[at], parts[at + 1]));
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace gui
