#pragma once

#include <string>

#include "app/ports/settings_controls.h"

namespace common {
class UiThread;
}

namespace convert {

// "选择框2" 去除销售属性 and "选择框1" 采集自定义销售属性.
struct SaleOptions {
  bool remove_sale_props = false;
  bool collect_custom_sale_props = false;
};

enum class HyperlinkMode {
  kKeep,     // "单选框5" 不处理描述中的超链接
  kRemove,   // "单选框4" 自动去除描述中超链接
  kReplace,  // "单选框3" 将描述中超链接替换为：, and no button checked
};

struct HyperlinkChoice {
  HyperlinkMode mode = HyperlinkMode::kReplace;
  std::string replacement_link;  // "编辑框4"
};

// The option controls the conversion reads at the moment of use rather than
// from the saved settings, so an unsaved change applies at once. Each read is
// one step on the window thread; callable from any thread.
class LiveOptions {
 public:
  LiveOptions(common::UiThread& ui_thread, const app::SettingsControls& controls);

  // "单选框1" 生成淘宝助理4.X数据.
  bool IsFormat4Selected() const;
  SaleOptions ReadSaleOptions() const;
  HyperlinkChoice ReadHyperlinkChoice() const;

 private:
  common::UiThread& ui_thread_;
  app::SettingsControls controls_;
};

}  // namespace convert
