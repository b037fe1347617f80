#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace gui {

// The core's GBK texts meet Qt's UTF-16 only here, so every crossing is visible.
QString QStringFromGbk(std::string_view gbk);
std::string GbkFromQString(const QString& text);

}  // namespace gui
