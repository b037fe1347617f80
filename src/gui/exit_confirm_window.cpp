#include "gui/exit_confirm_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/design_name.h"

namespace gui {

ExitConfirmWindow::ExitConfirmWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(Utf8("ExitConfirmWindow"));
  setWindowTitle(Utf8("退出程序？"));
  setModal(true);
  auto* confirm = Named(new QPushButton(Utf8("确 定")), "确 定");
  auto* cancel = Named(new QPushButton(Utf8("取 消")), "取 消");
  connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(confirm);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Utf8("你是否确定退出程序！")));
  layout->addLayout(buttons);
}

}  // namespace gui
