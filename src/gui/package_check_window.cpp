#include "gui/package_check_window.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "check/messages.h"
#include "check/package_check.h"
#include "common/encoding.h"
#include "gui/design_name.h"
#include "gui/gbk_qstring.h"

namespace gui {

PackageCheckWindow::PackageCheckWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(Utf8("PackageCheckWindow"));
  setWindowTitle(Utf8("校验数据包"));
  setModal(false);
  resize(720, 360);
  summary_ = Named(new QLabel(this), "校验结果");
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  problems_ = Named(new QListWidget(this), "问题列表");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(problems_, 1);
}

void PackageCheckWindow::Open(const std::filesystem::path& package_file,
                              std::string_view import_folder) {
  const check::PackageCheck check = check::CheckPackage(package_file, import_folder);
  const QString path = QStringFromGbk(common::TextFromPath(package_file));
  problems_->clear();
  if (check.read_failure) {
    summary_->setText(path + QLatin1Char('\n') + QStringFromGbk(*check.read_failure));
  } else {
    summary_->setText(path + QLatin1Char('\n') +
                      QStringFromGbk(check::messages::SummaryLine(check)));
    for (const check::Problem& problem : check.problems) {
      problems_->addItem(QStringFromGbk(check::messages::ProblemLine(problem)));
    }
  }
  problems_->setVisible(!check.problems.empty());
  show();
  raise();
  activateWindow();
}

}  // namespace gui
