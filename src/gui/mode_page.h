#pragma once

#include <optional>
#include <vector>

#include "app/collection_mode.h"

namespace gui {

// The tab pages of "高级选择夹1", by index.
inline constexpr int kStartTab = 0;     // "开始"
inline constexpr int kCollectTab = 1;   // "采集"
inline constexpr int kSettingsTab = 2;  // "配置"
inline constexpr int kHelpTab = 3;      // "帮助"

// What a toolbar button shows; an empty optional leaves that part as it is.
// Texts are UTF-8 literals.
struct ModePage {
  const char* caption;
  const char* picture;  // the toolbar button's icon (ToolbarIcon)
  std::optional<const char*> description{};
  std::optional<const char*> address_label{};
  std::optional<int> tab{};
  std::optional<app::CollectionMode> mode{};
  bool asks_exit = false;  // "退出系统": the exit confirmation instead
};

// The seven toolbar buttons in order, "开始页面" to "退出系统".
const std::vector<ModePage>& ModePages();

}  // namespace gui
