#include "gui/chinese_buttons.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

#include "gui/design_name.h"

namespace gui {

void UseChineseButtons(QMessageBox& box) {
  static constexpr struct {
    QMessageBox::StandardButton button;
    const char* text;
  } kTexts[] = {
      {QMessageBox::Ok, "确定"},
      {QMessageBox::Yes, "是"},
      {QMessageBox::No, "否"},
      {QMessageBox::Cancel, "取消"},
  };
  for (const auto& [button, text] : kTexts) {
    if (QAbstractButton* shown = box.button(button)) shown->setText(Utf8(text));
  }
}

void UseChineseLabels(QFileDialog& dialog) {
  const bool save = dialog.acceptMode() == QFileDialog::AcceptSave;
  dialog.setWindowTitle(Utf8(save ? "另存为" : "打开"));
  dialog.setLabelText(QFileDialog::Accept, Utf8(save ? "保存" : "打开"));
  dialog.setLabelText(QFileDialog::Reject, Utf8("取消"));
  dialog.setLabelText(QFileDialog::FileName, Utf8("文件名："));
  dialog.setLabelText(QFileDialog::FileType, Utf8("文件类型："));
  dialog.setLabelText(QFileDialog::LookIn, Utf8("查找范围："));
}

}  // namespace gui
