#pragma once

#include <optional>
#include <string>

#include "app/collection_mode.h"
#include "collect/scan_job.h"

namespace collect {

// The address of a claimed result page in the current collection mode; nothing
// when that mode has no pages to fetch (single-item mode, or list mode with no
// list key, after the user switched modes during a scan).
std::optional<std::string> PageAddress(app::CollectionMode mode, const PageClaim& claim);

}  // namespace collect
