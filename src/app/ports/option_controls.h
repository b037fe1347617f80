#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"

namespace app {

enum class OptionCheckBox {
  kCollectCustomSaleProps,  // "选择框1" 采集自定义销售属性
  kRemoveSaleProps,         // "选择框2" 去除销售属性
  kDownloadDescImages,      // "选择框6" 下载描述图片
  kTaobaoImagesOnly,        // "选择框7" 只下载淘宝空间图片
};

// Two groups: "单选框1", "单选框2" and "5.X（Unicode）" choose the package
// format; "单选框5", "单选框4" and "单选框3" what happens to hyperlinks in
// descriptions.
enum class OptionRadioButton {
  kFormat4,         // "单选框1" 生成淘宝助理4.X数据
  kFormat5,         // "单选框2" 生成淘宝助理5.X数据
  kFormat5Unicode,  // "5.X（Unicode）": the 5.X rows as the listing tool exports them
  kReplaceLinks,    // "单选框3" 将描述中超链接替换为：
  kRemoveLinks,     // "单选框4" 自动去除描述中超链接
  kKeepLinks,       // "单选框5" 不处理描述中的超链接
};

// The items of "组合框1", in order.
using messages::FailureHandlingItems;

// The option controls of the "配置" page, read live: the conversion reads some
// of them at the moment of use. Window thread only. In the window's start state
// every box is unchecked and enabled, no radio button is checked and the combo
// box has its items and no selection.
class OptionControls {
 public:
  OptionControls() = default;
  virtual ~OptionControls() = default;
  // A port stands for one control: copying one through a reference would
  // overwrite the control it refers to.
  OptionControls(const OptionControls&) = delete;
  OptionControls& operator=(const OptionControls&) = delete;

  virtual bool IsBoxChecked(OptionCheckBox box) const = 0;
  virtual void SetBoxChecked(OptionCheckBox box, bool checked) = 0;
  virtual bool IsBoxEnabled(OptionCheckBox box) const = 0;
  virtual void SetBoxEnabled(OptionCheckBox box, bool enabled) = 0;

  virtual bool IsRadioChecked(OptionRadioButton button) const = 0;
  // Checks the button and unchecks the others of its group.
  virtual void CheckRadio(OptionRadioButton button) = 0;

  // "组合框1", a drop-down list of FailureHandlingItems(). The selected index,
  // or -1 when nothing is selected.
  virtual int SelectedFailureItem() const = 0;
  // Ignored outside the items.
  virtual void SelectFailureItem(int index) = 0;
  // The selected item's text; empty when nothing is selected.
  virtual std::string FailureItemText() const = 0;

  // The edit box "导入电脑上的数据包文件夹" (GBK), empty in the start state.
  virtual std::string ImportFolderText() const = 0;
  virtual void SetImportFolderText(std::string_view text) = 0;
};

}  // namespace app
