#include "gui/settings_page.h"

#include <cstddef>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "gui/design_name.h"
#include "gui/gbk_qstring.h"
#include "gui/listing_rules_group.h"

namespace gui {
namespace {

std::size_t Index(app::OptionCheckBox box) { return static_cast<std::size_t>(box); }
std::size_t Index(app::OptionRadioButton button) { return static_cast<std::size_t>(button); }

}  // namespace

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
  using app::OptionCheckBox;
  using app::OptionRadioButton;

  boxes_[Index(OptionCheckBox::kCollectCustomSaleProps)] =
      Named(new QCheckBox(Utf8("采集自定义销售属性（默认不勾选）")), "选择框1");
  boxes_[Index(OptionCheckBox::kRemoveSaleProps)] = Named(
      new QCheckBox(Utf8("去除销售属性（默认不勾选，适用于天猫部分化妆品采集上传到C店的情况）")),
      "选择框2");
  boxes_[Index(OptionCheckBox::kDownloadDescImages)] =
      Named(new QCheckBox(Utf8("下载描述图片")), "选择框6");
  boxes_[Index(OptionCheckBox::kTaobaoImagesOnly)] =
      Named(new QCheckBox(Utf8("只下载淘宝空间图片")), "选择框7");
  radios_[Index(OptionRadioButton::kFormat4)] =
      Named(new QRadioButton(Utf8("生成淘宝助理4.X数据")), "单选框1");
  radios_[Index(OptionRadioButton::kFormat5)] =
      Named(new QRadioButton(Utf8("生成淘宝助理5.X数据")), "单选框2");
  radios_[Index(OptionRadioButton::kFormat5Unicode)] =
      Named(new QRadioButton(Utf8("5.X（Unicode）")), "Unicode单选框");
  radios_[Index(OptionRadioButton::kReplaceLinks)] =
      Named(new QRadioButton(Utf8("将描述中超链接替换为：")), "单选框3");
  radios_[Index(OptionRadioButton::kRemoveLinks)] =
      Named(new QRadioButton(Utf8("自动去除描述中超链接")), "单选框4");
  radios_[Index(OptionRadioButton::kKeepLinks)] =
      Named(new QRadioButton(Utf8("不处理描述中的超链接")), "单选框5");
  failure_combo_ = Named(new QComboBox(), "组合框1");
  for (const auto& item : app::FailureHandlingItems())
    failure_combo_->addItem(QStringFromGbk(item));
  failure_combo_->setCurrentIndex(-1);
  replacement_link_box_ = Named(new QLineEdit(), "编辑框4");
  import_folder_box_ = Named(new QLineEdit(), "导入文件夹");
  import_folder_box_->setPlaceholderText(Utf8("D:\\淘宝数据包"));
  save_button_ = Named(new QPushButton(Utf8("保存配置")), "保存配置");
  rules_group_ = Named(new ListingRulesGroup(), "上架规则");

  // Each group is exclusive on its own: a format and a hyperlink treatment.
  auto* format_group = new QButtonGroup(this);
  format_group->addButton(&Radio(OptionRadioButton::kFormat4));
  format_group->addButton(&Radio(OptionRadioButton::kFormat5));
  format_group->addButton(&Radio(OptionRadioButton::kFormat5Unicode));
  auto* link_group = new QButtonGroup(this);
  for (const auto button : {OptionRadioButton::kKeepLinks, OptionRadioButton::kRemoveLinks,
                            OptionRadioButton::kReplaceLinks}) {
    link_group->addButton(&Radio(button));
  }

  auto* images = new QGroupBox(Utf8("描述图片"));
  auto* images_layout = new QVBoxLayout(images);
  images_layout->addWidget(&Box(OptionCheckBox::kDownloadDescImages));
  images_layout->addWidget(&Box(OptionCheckBox::kTaobaoImagesOnly));
  auto* failure_row = new QHBoxLayout();
  failure_row->addWidget(new QLabel(Utf8("图片下载失败时：")));
  failure_row->addWidget(failure_combo_);
  failure_row->addStretch();
  images_layout->addLayout(failure_row);

  auto* links = new QGroupBox(Utf8("描述中的超链接"));
  auto* links_layout = new QVBoxLayout(links);
  links_layout->addWidget(&Radio(OptionRadioButton::kKeepLinks));
  links_layout->addWidget(&Radio(OptionRadioButton::kRemoveLinks));
  auto* replace_row = new QHBoxLayout();
  replace_row->addWidget(&Radio(OptionRadioButton::kReplaceLinks));
  replace_row->addWidget(replacement_link_box_, 1);
  links_layout->addLayout(replace_row);

  auto* sale_props = new QGroupBox(Utf8("销售属性"));
  auto* sale_props_layout = new QVBoxLayout(sale_props);
  sale_props_layout->addWidget(&Box(OptionCheckBox::kCollectCustomSaleProps));
  sale_props_layout->addWidget(&Box(OptionCheckBox::kRemoveSaleProps));

  auto* format = new QGroupBox(Utf8("数据包格式"));
  auto* format_layout = new QVBoxLayout(format);
  auto* format_row = new QHBoxLayout();
  for (const auto button : {OptionRadioButton::kFormat4, OptionRadioButton::kFormat5,
                            OptionRadioButton::kFormat5Unicode}) {
    format_row->addWidget(&Radio(button));
  }
  format_row->addStretch();
  format_layout->addLayout(format_row);
  // The Windows folder the package is copied into; empty: this machine's paths.
  auto* import_row = new QHBoxLayout();
  import_row->addWidget(new QLabel(Utf8("导入电脑上的数据包文件夹")));
  import_row->addWidget(import_folder_box_, 1);
  format_layout->addLayout(import_row);

  auto* options = new QWidget();
  auto* layout = new QVBoxLayout(options);
  for (QWidget* group : {images, links, sale_props, format}) layout->addWidget(group);
  layout->addWidget(rules_group_);
  auto* save_row = new QHBoxLayout();
  save_row->addStretch();
  save_row->addWidget(save_button_);
  layout->addLayout(save_row);
  layout->addStretch();

  // On a low screen the options scroll instead of holding the window taller than it.
  auto* scroll = new QScrollArea();
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(options);
  auto* page_layout = new QVBoxLayout(this);
  page_layout->setContentsMargins(0, 0, 0, 0);
  page_layout->addWidget(scroll);
}

QCheckBox& SettingsPage::Box(app::OptionCheckBox box) const { return *boxes_[Index(box)]; }

QRadioButton& SettingsPage::Radio(app::OptionRadioButton button) const {
  return *radios_[Index(button)];
}

QComboBox& SettingsPage::FailureCombo() const { return *failure_combo_; }

QLineEdit& SettingsPage::ReplacementLinkBox() const { return *replacement_link_box_; }

QLineEdit& SettingsPage::ImportFolderBox() const { return *import_folder_box_; }

QPushButton& SettingsPage::SaveButton() const { return *save_button_; }

ListingRulesGroup& SettingsPage::RulesGroup() const { return *rules_group_; }

}  // namespace gui
