#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace collect {

// The result page layouts, in the order they are tried.
enum class PageTemplate {
  kPlain,       // "普通"
  kWangpu,      // "旺铺"
  kShopStreet,  // "店铺街"
  kNewTmall,    // "新天猫"
};

// One item of a result page, with the price text paired to it by position.
struct PageItem {
  std::string identifier;
  std::string name;
  std::string price;  // empty when the page has fewer prices than items up to this one
  bool operator==(const PageItem&) const = default;
};

struct PageItems {
  std::optional<PageTemplate> page_template;  // none when no layout matches
  std::vector<PageItem> items;                // in page order; items without identifier left out
};

// Recognises the layout of a scan region (the first whose item pattern matches)
// and reads its items and prices. A pattern the regex engine gives up on (its
// bound on backtracking) counts as matching nothing.
PageItems ItemsOfRegion(std::string_view region);

// The same reading by the regex engine alone: each pattern searched with plain
// boost::regex_search iteration over the whole region, without the linear
// pre-pass. Slow on hostile pages; it is the reference that tests and the
// page_scan fuzz target hold ItemsOfRegion to, which must give the same result.
// Nothing when the engine gives up on any pattern (its bound on backtracking
// or its stack), where the two need not agree.
std::optional<PageItems> ItemsOfRegionByEngineAlone(std::string_view region);

}  // namespace collect
