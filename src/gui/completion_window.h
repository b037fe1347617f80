#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "run/completion.h"

class QLabel;
class QPushButton;

namespace app {
class Shell;
}

namespace gui {

class FailureListWindow;
class PackageCheckWindow;

// "复制完成！": the numbers of the finished run, the button to the list of
// failed items when something failed, the buttons to the package folder and
// the upload help, and "校验数据包" when a package was written.
class CompletionWindow final : public QDialog, public run::CompletionWindow {
 public:
  struct HelpPages {
    std::string upload;   // "查看上传教程及解决上传中的问题" (GBK)
    std::string failure;  // reached from the list of failed items (GBK)
  };

  CompletionWindow(app::Shell& shell, HelpPages help_pages, QWidget* parent = nullptr);

  void Open(const run::Completion& completion) override;

 private:
  app::Shell& shell_;
  HelpPages help_pages_;
  std::string output_folder_;                  // of the completion shown
  std::string package_path_;                   // of the completion shown
  std::string import_folder_;                  // of the completion shown
  std::vector<run::FailedItem> failed_items_;  // of the completion shown
  FailureListWindow* failure_list_ = nullptr;
  PackageCheckWindow* package_check_ = nullptr;
  QPushButton* check_button_ = nullptr;
  QLabel* total_ = nullptr;
  QLabel* succeeded_ = nullptr;
  QLabel* failed_ = nullptr;
  QPushButton* failure_button_ = nullptr;
  QLabel* not_tried_ = nullptr;        // "未完成： N", after a stop
  QLabel* not_written_ = nullptr;      // why the package file is missing
  QLabel* applied_rules_ = nullptr;    // the listing rules the run applied
  QLabel* unoffered_hosts_ = nullptr;  // the item-service hosts without taobao.item.get
  QLabel* copy_to_ = nullptr;          // where to copy the package folder before importing
};

}  // namespace gui
