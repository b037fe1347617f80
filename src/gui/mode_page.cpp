#include "gui/mode_page.h"

namespace gui {

const std::vector<ModePage>& ModePages() {
  using app::CollectionMode;
  static const std::vector<ModePage> kPages = {
      {.caption = "开始页面", .picture = "start", .description = "", .tab = kStartTab},
      {.caption = "单个采集",
       .picture = "single",
       .description = "【单个模式】 就是指定采集一个点宝贝 输入该宝贝地址即可进行采集 可以添加多个",
       .address_label = "宝贝地址：",
       .tab = kCollectTab,
       .mode = CollectionMode::kSingle},
      {.caption = "列表采集",
       .picture = "list",
       .description = "【列表模式】 就是仅仅采集某个店铺的一个分类 输入分类的网页地址即可进行采集",
       .address_label = "列表地址：",
       .tab = kCollectTab,
       .mode = CollectionMode::kList},
      {.caption = "店铺采集",
       .picture = "shop",
       .description = "【店铺模式】 就是采集整个店铺的所有宝贝 只需输入店铺的首页地址即可进行采集",
       .address_label = "店铺地址：",
       .tab = kCollectTab,
       .mode = CollectionMode::kShop},
      {.caption = "下载配置",
       .picture = "settings",
       .description = "可以对采集的一些信息进行设置",
       .tab = kSettingsTab},
      {.caption = "使用帮助", .picture = "help", .description = "", .tab = kHelpTab},
      {.caption = "退出系统", .picture = "exit", .asks_exit = true},
  };
  return kPages;
}

}  // namespace gui
