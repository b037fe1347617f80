#pragma once

#include <stop_token>

namespace collect {

struct CollectContext;

// One scanning thread, numbered 1 to common::kWorkerCount in log lines: claims pages
// from the scan job until none is left, fetches each in the collection mode of
// that moment, appends its items as rows (one page's rows together, in page
// order) and logs each page. A page that comes back as a verification page is
// asked for again after each of the scanner's retry waits, then counted as not
// read; the thread that finishes the scan's last page logs how many were not.
// A stop ends it before its next window operation, and cuts a wait short.
void ScanThread(int number, const CollectContext& context, const std::stop_token& stop);

}  // namespace collect
