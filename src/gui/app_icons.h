#pragma once

#include <QIcon>

namespace gui {

// The itempack emblem, the icon of the windows and the tray.
QIcon AppIcon();

// A toolbar button's icon by its name under data/icons/toolbar ("start", ...).
QIcon ToolbarIcon(const char* name);

}  // namespace gui
