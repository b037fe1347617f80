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

  bool operator==(const SaleOptions&) const = default;
};

enum class HyperlinkMode {
  kKeep,     // "单选框5" 不处理描述中的超链接
  kRemove,   // "单选框4" 自动去除描述中超链接
  kReplace,  // "单选框3" 将描述中超链接替换为：, and no button checked
};

struct HyperlinkChoice {
  HyperlinkMode mode = HyperlinkMode::kReplace;
  std::string replacement_link;  // "编辑框4"

  bool operator==(const HyperlinkChoice&) const = default;
};

// The option controls that shape a row besides the settings.
struct RowOptions {
  bool format4_selected = false;  // "单选框1" 生成淘宝助理4.X数据
  SaleOptions sale;
  HyperlinkChoice hyperlink;

  bool operator==(const RowOptions&) const = default;
};

// The option controls as the window shows them, rather than as last saved,
// so an unsaved change applies to the next run. A run reads them once, when
// it starts. The read is one step on the window thread; callable from any
// thread.
class LiveOptions {
 public:
  LiveOptions(common::UiThread& ui_thread, const app::SettingsControls& controls);

  RowOptions Read() const;

 private:
  common::UiThread& ui_thread_;
  app::SettingsControls controls_;
};

}  // namespace convert
