#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/collection_mode.h"
#include "collect/scan_job.h"

namespace collect {

// The address of a claimed result page in the current collection mode; nothing
// when that mode has no pages to fetch (single-item mode, or list mode with no
// list key, after the user switched modes during a scan).
std::optional<std::string> PageAddress(app::CollectionMode mode, const PageClaim& claim);

// A shop's first result page, which gives the page total.
std::string ShopFirstPageAddress(const ScanTarget& target);

// The page of an item the scan found, on the item host with the scan's scheme.
std::string ItemAddress(const ScanTarget& target, std::string_view item_host,
                        std::string_view identifier);

}  // namespace collect
