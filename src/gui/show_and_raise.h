#pragma once

class QWidget;

namespace gui {

// Brings a window back from the tray or the task bar, in front and focused,
// keeping it maximised when it was.
void ShowAndRaise(QWidget& window);

}  // namespace gui
