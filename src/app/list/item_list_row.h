#pragma once

#include <array>
#include <string>

namespace app {

// The item list's columns, by 0-based index.
inline constexpr int kNameColumn = 0;
inline constexpr int kPriceColumn = 1;
inline constexpr int kAddressColumn = 2;
inline constexpr int kIdColumn = 3;
inline constexpr int kItemListColumnCount = 4;

// One row of the item list: four GBK texts, stored unchanged.
using ItemListRow = std::array<std::string, kItemListColumnCount>;

}  // namespace app
