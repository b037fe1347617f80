#pragma once

#include "app/messages.h"

namespace app {

// What a typed address stands for; chosen by the toolbar's collection pages,
// none until the user opens one.
enum class CollectionMode {
  kNone,
  kSingle,
  kShop,
  kList,
};

// A mode's name.
using messages::CollectionModeText;

// The address box prompt of a mode.
using messages::AddressPrompt;

}  // namespace app
