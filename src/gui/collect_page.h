#pragma once

#include <QWidget>

#include "run/run_controls.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace gui {

// The "采集" page: the address row, the save-path row, the item list with its
// buttons, and the operation log, in the window's start state. Object names
// are the design names; the list's context menu is the window's business.
class CollectPage final : public QWidget {
 public:
  explicit CollectPage(QWidget* parent = nullptr);

  QLabel& AddressLabel() const;           // "透明标签1"
  QLineEdit& AddressBox() const;          // "编辑框1"
  QLineEdit& SavePathBox() const;         // "编辑框3"
  QTreeWidget& ItemList() const;          // "超级列表框1"
  QLabel& CountLabel() const;             // "透明标签4"
  QPlainTextEdit& OperationLog() const;   // "编辑框2"
  QPushButton& ExportButton() const;      // "导出列表"
  QPushButton& CompletionButton() const;  // "pms", hidden
  // "浏览器采集": opens the browser that collects the pages it shows.
  QPushButton& BrowserButton() const;
  // "取消": beside "添加到列表", shown only while that waits for its page; Esc
  // in the address box presses it then.
  QPushButton& CancelButton() const;
  // The buttons a run enables and disables; kItemList is not one.
  QPushButton& Button(run::RunControl control) const;

 private:
  QLabel* address_label_ = nullptr;
  QLineEdit* address_box_ = nullptr;
  QLineEdit* save_path_box_ = nullptr;
  QTreeWidget* item_list_ = nullptr;
  QLabel* count_label_ = nullptr;
  QPlainTextEdit* operation_log_ = nullptr;
  QPushButton* export_button_ = nullptr;
  QPushButton* completion_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QPushButton* browser_button_ = nullptr;
  QPushButton* buttons_[run::kRunControlCount] = {};
};

}  // namespace gui
