#pragma once

#include <QString>
#include <QStringView>

namespace gui {

// An item name as the seller reads it. Titles taken from item and result
// pages keep HTML character references ("&amp;", "&#39;", "&#x4E2D;",
// "&nbsp;") and the page's line breaks; shown raw they read as noise and
// break a list row over several lines. Each reference is decoded once, and
// each run of blanks holding a line break or tab becomes one space. For
// showing only: the list keeps the name's bytes as collected.
QString ReadableName(QStringView stored);

}  // namespace gui
