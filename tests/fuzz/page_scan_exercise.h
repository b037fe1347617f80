#pragma once

#include <string_view>

namespace collect {

// Takes one fuzz input as a fetched result page body and scans it as the
// scanner does: page text, verification check, scan region, and the layout,
// items and prices of the region (and of the whole page text, which stands for
// any region). False when a result breaks what holds for any body: the page
// text holds no zero byte and is the body short of the CRs that stood before
// an LF in it; the region lies inside the page text; every item has an
// identifier and there are items only with a layout; and the linear pre-pass
// reads exactly what the regex engine alone reads, wherever the engine alone
// does not give up.
bool ExercisePageScan(std::string_view input);

}  // namespace collect
