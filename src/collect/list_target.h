#pragma once

#include <string>
#include <string_view>

#include "collect/scan_job.h"

namespace collect {

struct ListTarget {
  ListKind kind = ListKind::kNone;
  std::string key;  // empty: the address names no list
};

// What a list address stands for. The rules apply in order, a later one that
// applies overwriting an earlier one: "scid=" (kind 1, the value after
// "&scid="), "catId=" (kind 2, after "&catId="), "category-" (kind 2, the path
// number up to "." and its first "-"), "searcy_type" or "categoryp" (kind 3),
// both "category-" and "scid=" (kind 3); kind 3 keys on the whole trimmed
// address. The markers are looked for exactly, case-sensitive.
ListTarget ListTargetOf(std::string_view address);

}  // namespace collect
