#include "gui/qt_prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "gui/chinese_buttons.h"
#include "gui/file_filter.h"
#include "gui/gbk_qstring.h"

namespace gui {
namespace {

// Qt adds the suffix without its dot.
QString Suffix(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  return QStringFromGbk(extension);
}

}  // namespace

QtPrompts::QtPrompts(QWidget* parent) : parent_(parent) {}

void QtPrompts::SetParent(QWidget* parent) { parent_ = parent; }

void QtPrompts::ShowMessage(std::string_view text, std::string_view title) {
  QMessageBox box(QMessageBox::NoIcon, QStringFromGbk(title), QStringFromGbk(text), QMessageBox::Ok,
                  parent_);
  UseChineseButtons(box);
  box.exec();
}

app::QuestionAnswer QtPrompts::AskQuestion(std::string_view text, std::string_view title) {
  QMessageBox box(QMessageBox::Question, QStringFromGbk(title), QStringFromGbk(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
  box.setWindowModality(Qt::ApplicationModal);
  box.setEscapeButton(QMessageBox::Cancel);  // closing the box is a Cancel
  UseChineseButtons(box);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return app::QuestionAnswer::kYes;
    case QMessageBox::No:
      return app::QuestionAnswer::kNo;
    default:
      return app::QuestionAnswer::kCancel;
  }
}

bool QtPrompts::AskYesNo(std::string_view text, std::string_view title) {
  QMessageBox box(QMessageBox::Question, QStringFromGbk(title), QStringFromGbk(text),
                  QMessageBox::Yes | QMessageBox::No, parent_);
  box.setWindowModality(Qt::ApplicationModal);
  box.setEscapeButton(QMessageBox::No);  // closing the box is a No
  UseChineseButtons(box);
  return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtPrompts::AskSaveFile(const app::SaveFileRequest& request) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  return RunFileDialog(dialog, request.filter, request.default_extension);
}

std::optional<std::string> QtPrompts::AskOpenFile(const app::OpenFileRequest& request) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return RunFileDialog(dialog, request.filter, request.default_extension);
}

std::optional<std::string> QtPrompts::RunFileDialog(QFileDialog& dialog, std::string_view filter,
                                                    std::string_view extension) {
  UseChineseLabels(dialog);
  dialog.setNameFilter(QtFileFilter(filter));
  dialog.setDefaultSuffix(Suffix(extension));
  if (!last_folder_.isEmpty()) dialog.setDirectory(last_folder_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  last_folder_ = QFileInfo(files.front()).absolutePath();
  return GbkFromQString(files.front());
}

}  // namespace gui
