#pragma once

#include <string_view>

#include <QString>

namespace gui {

// A dialog filter "description|pattern" ("宝贝列表文件(*.txt)|*.txt", GBK) in
// Qt's form "宝贝列表文件 (*.txt)": the description without its own
// parenthesised patterns, then the patterns, blank-separated. Several pairs
// "description|pattern|description|pattern" give Qt's filters joined by ";;",
// the first chosen at the start. A filter without "|" is taken as a pattern alone.
QString QtFileFilter(std::string_view filter);

}  // namespace gui
