#include "gui/collect_page.h"

#include <utility>

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/collection_mode.h"
#include "app/list/item_list_row.h"
#include "app/settings/output_path.h"
#include "gui/design_name.h"
#include "gui/gbk_qstring.h"

namespace gui {
namespace {

QTreeWidget* NewItemList() {
  auto* list = Named(new QTreeWidget(), "超级列表框1");
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);  // keeps a thousand rows cheap to lay out
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  list->setHeaderLabels({Utf8("名称"), Utf8("价格"), Utf8("宝贝地址"), Utf8("ID")});
  // The name takes the room the others leave; they fit their usual texts in
  // the list's own font: a price, a whole item address, an ID's digits.
  list->header()->setStretchLastSection(false);
  list->header()->setSectionResizeMode(app::kNameColumn, QHeaderView::Stretch);
  const int margins =
      2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
  const std::pair<int, const char*> kUsualTexts[] = {
      {app::kPriceColumn, "99999.00"},
      {app::kAddressColumn, "https://item.taobao.com/item.htm?id=600000000000"},
      {app::kIdColumn, "600000000000"},
  };
  for (const auto& [column, text] : kUsualTexts) {
    list->setColumnWidth(column, list->fontMetrics().horizontalAdvance(Utf8(text)) + margins);
  }
  return list;
}

}  // namespace

CollectPage::CollectPage(QWidget* parent) : QWidget(parent) {
  using run::RunControl;
  const auto button = [this](RunControl control, const char* caption, const char* name) {
    auto* made = Named(new QPushButton(Utf8(caption)), name);
    buttons_[static_cast<int>(control)] = made;
    return made;
  };

  address_label_ = Named(new QLabel(Utf8("商品地址：")), "透明标签1");
  address_box_ = Named(
      new QLineEdit(QStringFromGbk(app::AddressPrompt(app::CollectionMode::kSingle))), "编辑框1");
  save_path_box_ = Named(new QLineEdit(QStringFromGbk(app::SavePathHint())), "编辑框3");
  item_list_ = NewItemList();
  count_label_ = Named(new QLabel(Utf8("0")), "透明标签4");
  operation_log_ = Named(new QPlainTextEdit(), "编辑框2");
  operation_log_->setReadOnly(true);
  operation_log_->setUndoRedoEnabled(false);  // an endless log must not keep its history twice
  export_button_ = Named(new QPushButton(Utf8("导出列表")), "导出列表");
  completion_button_ = Named(new QPushButton(), "pms");
  completion_button_->hide();
  cancel_button_ = Named(new QPushButton(Utf8("取消")), "取消");
  cancel_button_->hide();
  browser_button_ = Named(new QPushButton(Utf8("浏览器采集")), "浏览器采集");
  browser_button_->setToolTip(Utf8("在浏览器中打开店铺或搜索页，采集页面上显示的宝贝"));
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), address_box_, nullptr, nullptr,
                               Qt::WidgetShortcut);
  connect(escape, &QShortcut::activated, cancel_button_, [this] {
    if (!cancel_button_->isHidden()) cancel_button_->click();
  });

  auto* address_row = new QHBoxLayout();
  address_row->addWidget(address_label_);
  address_row->addWidget(address_box_, 1);
  address_row->addWidget(button(RunControl::kAddToList, "添加到列表", "添加到列表"));
  address_row->addWidget(cancel_button_);
  address_row->addWidget(browser_button_);

  auto* path_row = new QHBoxLayout();
  path_row->addWidget(new QLabel(Utf8("保存路径：")));
  path_row->addWidget(save_path_box_, 1);
  path_row->addWidget(button(RunControl::kChangePath, "更改", "添加到列表2"));

  auto* side = new QVBoxLayout();
  auto* count_row = new QHBoxLayout();
  count_row->addWidget(new QLabel(Utf8("宝贝数：")));
  count_row->addWidget(count_label_, 1);
  side->addLayout(count_row);
  side->addWidget(button(RunControl::kDelete, "删除", "按钮6"));
  side->addWidget(button(RunControl::kClear, "清空", "按钮7"));
  side->addWidget(button(RunControl::kImportList, "导入列表", "添加到列表1"));
  side->addWidget(export_button_);
  side->addWidget(button(RunControl::kStart, "生成数据包", "开始"));
  side->addWidget(button(RunControl::kPause, "暂停", "暂停按钮"));
  side->addWidget(button(RunControl::kStop, "停止", "停止按钮"));
  side->addWidget(completion_button_);
  side->addStretch();
  Button(RunControl::kPause).setEnabled(false);
  Button(RunControl::kStop).setEnabled(false);

  auto* list_area = new QHBoxLayout();
  list_area->addWidget(item_list_, 1);
  list_area->addLayout(side);

  auto* log_tabs = new QTabWidget();
  auto* log_page = new QWidget();
  auto* log_layout = new QVBoxLayout(log_page);
  log_layout->setContentsMargins(0, 0, 0, 0);
  log_layout->addWidget(operation_log_);
  log_tabs->addTab(log_page, Utf8("操作记录"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(address_row);
  layout->addLayout(path_row);
  layout->addLayout(list_area, 3);
  layout->addWidget(log_tabs, 2);
}

QLabel& CollectPage::AddressLabel() const { return *address_label_; }
QLineEdit& CollectPage::AddressBox() const { return *address_box_; }
QLineEdit& CollectPage::SavePathBox() const { return *save_path_box_; }
QTreeWidget& CollectPage::ItemList() const { return *item_list_; }
QLabel& CollectPage::CountLabel() const { return *count_label_; }
QPlainTextEdit& CollectPage::OperationLog() const { return *operation_log_; }
QPushButton& CollectPage::ExportButton() const { return *export_button_; }
QPushButton& CollectPage::CompletionButton() const { return *completion_button_; }
QPushButton& CollectPage::CancelButton() const { return *cancel_button_; }
QPushButton& CollectPage::BrowserButton() const { return *browser_button_; }

QPushButton& CollectPage::Button(run::RunControl control) const {
  return *buttons_[static_cast<int>(control)];
}

}  // namespace gui
