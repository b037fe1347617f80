#pragma once

#include <cstdint>
#include <stop_token>

namespace collect {

struct CollectContext;

// A result page holds a few dozen items and a run takes at most 1000 rows, so
// a shop or list is never worth more than 1000 pages; a page that claims more
// is broken or hostile, and would keep the scan going without end.
inline constexpr std::int32_t kDefaultMaxPages = 1000;

// The action of "添加到列表": reads the address box and the collection mode and
// collects what the address stands for. Single-item mode appends the item's row
// (the fetch blocks the caller). Shop and list modes fetch the first result
// page, log the item and page counts, replace the scan job and start
// common::kWorkerCount scanning threads on the context's scanner, returning without
// waiting for them. Refusals and failures are log lines; an item or first page
// that is a verification page is logged as such and not retried here. An item
// or first page that cannot be fetched because its host cannot be reached is
// logged with the reason. A stop aborts that fetch and is logged as a cancel;
// nothing is added then. A blank address, or no mode chosen yet, does nothing.
// The address is read as ReadTypedAddress reads it. A page total above
// `max_pages` is logged and only the first `max_pages` pages are scanned. Any
// thread.
void Collect(const CollectContext& context, const std::stop_token& stop = {},
             std::int32_t max_pages = kDefaultMaxPages);

}  // namespace collect
