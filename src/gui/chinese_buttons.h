#pragma once

class QFileDialog;
class QMessageBox;

namespace gui {

// Qt's standard dialogs speak English where its translations are not
// installed; the program speaks Chinese whatever the system does.

// "确定", "是", "否", "取消" on the box's standard buttons.
void UseChineseButtons(QMessageBox& box);
// The labels and buttons of a file dialog, and the title "另存为" or "打开"
// by its accept mode.
void UseChineseLabels(QFileDialog& dialog);

}  // namespace gui
