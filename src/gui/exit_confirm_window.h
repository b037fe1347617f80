#pragma once

#include <QDialog>

namespace gui {

// "退出程序？": "确 定" accepts, "取 消" and closing reject.
class ExitConfirmWindow final : public QDialog {
 public:
  explicit ExitConfirmWindow(QWidget* parent);
};

}  // namespace gui
