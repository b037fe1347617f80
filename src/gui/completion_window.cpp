#include "gui/completion_window.h"

#include <utility>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/ports/shell.h"
#include "common/encoding.h"
#include "gui/design_name.h"
#include "gui/failure_list_window.h"
#include "gui/gbk_qstring.h"
#include "gui/package_check_window.h"

namespace gui {
namespace {

// The design's indent of the three numbers under "复制已经完成：".
constexpr int kNumberIndent = 32;

QLabel* Number(const char* name) {
  auto* label = Named(new QLabel(), name);
  label->setIndent(kNumberIndent);
  return label;
}

}  // namespace

CompletionWindow::CompletionWindow(app::Shell& shell, HelpPages help_pages, QWidget* parent)
    : QDialog(parent), shell_(shell), help_pages_(std::move(help_pages)) {
  setObjectName(Utf8("CompletionWindow"));
  setWindowTitle(Utf8("复制完成！"));
  setModal(false);
  total_ = Number("透明标签4");
  succeeded_ = Number("透明标签2");
  failed_ = Number("透明标签3");
  failure_button_ = Named(new QPushButton(Utf8("点击查看为什么会失败！")), "按钮1");
  auto* folder_button = Named(new QPushButton(Utf8("打开生成数据包的文件夹")), "按钮2");
  auto* upload_button = Named(new QPushButton(Utf8("查看上传教程及解决上传中的问题")), "按钮3");
  check_button_ = Named(new QPushButton(Utf8("校验数据包")), "校验按钮");
  // Below the design's controls, shown only when they have something to say.
  not_tried_ = Named(new QLabel(), "未完成标签");
  not_written_ = Named(new QLabel(), "未写成标签");
  not_written_->setWordWrap(true);
  applied_rules_ = Named(new QLabel(), "已应用规则标签");
  applied_rules_->setWordWrap(true);
  unoffered_hosts_ = Named(new QLabel(), "未提供接口标签");
  unoffered_hosts_->setWordWrap(true);
  copy_to_ = Named(new QLabel(), "复制到标签");
  copy_to_->setWordWrap(true);

  // The design's places, in a grid that grows with the captions' fonts.
  auto* layout = new QGridLayout(this);
  layout->addWidget(Named(new QLabel(Utf8("复制已经完成：")), "透明标签1"), 0, 0, 1, 2);
  layout->addWidget(total_, 1, 0);
  layout->addWidget(succeeded_, 2, 0);
  layout->addWidget(failed_, 3, 0);
  layout->addWidget(failure_button_, 3, 1);
  layout->addWidget(folder_button, 4, 0);
  layout->addWidget(upload_button, 4, 1);
  layout->addWidget(check_button_, 5, 0);
  layout->addWidget(not_tried_, 6, 0, 1, 2);
  layout->addWidget(not_written_, 7, 0, 1, 2);
  layout->addWidget(applied_rules_, 8, 0, 1, 2);
  layout->addWidget(unoffered_hosts_, 9, 0, 1, 2);
  layout->addWidget(copy_to_, 10, 0, 1, 2);
  // Just big enough for what it shows: it shrinks when a note goes.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  failure_list_ = new FailureListWindow(shell_, help_pages_.failure, this);
  package_check_ = new PackageCheckWindow(this);
  connect(failure_button_, &QPushButton::clicked, this,
          [this] { failure_list_->Open(failed_items_); });
  connect(folder_button, &QPushButton::clicked, this,
          [this] { shell_.OpenFile(common::PathFromText(output_folder_)); });
  connect(upload_button, &QPushButton::clicked, this,
          [this] { shell_.OpenAddress(help_pages_.upload); });
  connect(check_button_, &QPushButton::clicked, this,
          [this] { package_check_->Open(common::PathFromText(package_path_), import_folder_); });
}

void CompletionWindow::Open(const run::Completion& completion) {
  const run::CompletionLabels labels = run::LabelsOf(completion);
  output_folder_ = completion.output_folder;
  failed_items_ = completion.failed_items;
  package_path_ = completion.package_path;
  import_folder_ = completion.import_folder;
  // A list still open names the last run's items, a check the last package.
  failure_list_->hide();
  package_check_->hide();
  check_button_->setVisible(completion.package_written);
  total_->setText(QStringFromGbk(labels.total));
  succeeded_->setText(QStringFromGbk(labels.succeeded));
  failed_->setText(QStringFromGbk(labels.failed));
  failure_button_->setVisible(labels.show_failure_button);
  for (auto [label, text] :
       {std::pair{not_tried_, &labels.not_tried}, std::pair{not_written_, &labels.not_written},
        std::pair{applied_rules_, &labels.applied_rules},
        std::pair{unoffered_hosts_, &labels.unoffered_hosts},
        std::pair{copy_to_, &labels.copy_to}}) {
    label->setText(QStringFromGbk(*text));
    label->setVisible(!text->empty());
  }
  show();
  raise();
  activateWindow();
}

}  // namespace gui
