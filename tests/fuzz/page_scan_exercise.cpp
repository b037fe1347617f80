#include "page_scan_exercise.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

#include "collect/answer_kind.h"
#include "collect/page_items.h"
#include "collect/page_text.h"

namespace collect {
namespace {

bool HoldsForAnyRegion(std::string_view region) {
  const PageItems items = ItemsOfRegion(region);
  if (!items.page_template && !items.items.empty()) return false;
  if (std::any_of(items.items.begin(), items.items.end(),
                  [](const PageItem& item) { return item.identifier.empty(); })) {
    return false;
  }
  // When the engine alone gives up (its bound on backtracking or its stack)
  // the fast reading need not match it: the comparison is skipped then.
  const auto reference = ItemsOfRegionByEngineAlone(region);
  return !reference ||
         (reference->page_template == items.page_template && reference->items == items.items);
}

}  // namespace

bool ExercisePageScan(std::string_view input) {
  const std::string text = PageText(std::string(input));
  if (text.find('\0') != std::string::npos) return false;
  // Only a CR that stands before an LF in the body goes: of "\r\r\n" one "\r" stays.
  std::size_t crs_before_lf = 0;
  for (std::size_t at = 0; at + 1 < input.size(); ++at) {
    crs_before_lf += input[at] == '\r' && input[at + 1] == '\n';
  }
  if (text.size() + crs_before_lf != input.size()) return false;

  // Any page, with any address it may have come from, classifies.
  ClassifyAnswer({.requested_address = "https://shop.example/search.htm",
                  .final_address = std::string_view(text).substr(0, 200),
                  .status = 200,
                  .failure = net::FetchFailureKind::kNone,
                  .page_text = text},
                 "login.example");

  const std::string_view region = ScanRegion(text);
  if (!region.empty()) {
    const std::less_equal<const char*> not_after;
    if (!not_after(text.data(), region.data()) ||
        !not_after(region.data() + region.size(), text.data() + text.size())) {
      return false;
    }
    if (!HoldsForAnyRegion(region)) return false;
  }
  return HoldsForAnyRegion(text);
}

}  // namespace collect
