#pragma once

#include <string>

namespace app {

// What a typed address stands for; chosen by the toolbar's collection pages,
// none until the user opens one.
enum class CollectionMode {
  kNone,
  kSingle,
  kShop,
  kList,
};

// "单品", "店铺", "列表" (GBK); empty for kNone.
std::string CollectionModeText(CollectionMode mode);

// The address box prompt of a mode (GBK); empty for kNone.
std::string AddressPrompt(CollectionMode mode);

}  // namespace app
