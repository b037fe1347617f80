#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/list/item_list_row.h"

namespace app {
struct ListingRules;
}

namespace collect {

// The listing rules that decide which rows collection adds. All off by
// default, and then every row is added as it comes.
struct CollectRules {
  bool dedupe = false;  // an ID already listed, or earlier in the same scan, is not added again
  // A row is added only when its price lies within these bounds, both inclusive.
  std::optional<std::int64_t> min_price_micros;
  std::optional<std::int64_t> max_price_micros;
  // IDs that count as listed though the item list does not show them: the
  // list file the command line appends its rows to.
  std::vector<std::string> listed_elsewhere;
};

CollectRules CollectRulesOf(const app::ListingRules& rules);

// Whether the price text, blanks around it aside, lies within the bounds. A
// text that does not read as one amount (empty, a range "10.00-20.00", a
// currency sign) passes: the rule cannot tell, and dropping an item the seller
// may want is worse than keeping one they can delete.
bool PriceWithinBounds(std::string_view price, const CollectRules& rules);

enum class Admission { kAdded, kDuplicate, kOutOfRange };

// Which rows one scan adds: it holds the IDs listed when the scan began and
// each one it admitted since, so a hash look-up answers for every row.
class RowFilter {
 public:
  RowFilter() = default;  // admits every row
  RowFilter(const CollectRules& rules, const std::vector<std::string>& listed_ids);

  // Whether the rules want the listed IDs at all.
  static bool NeedsListedIds(const CollectRules& rules) { return rules.dedupe; }

  // A duplicate first, then the price; an admitted row's ID counts as listed.
  Admission Admit(const app::ItemListRow& row);
  // An ID added to the list by other means, from now on a duplicate.
  void NoteListed(const std::string& id);

 private:
  CollectRules rules_;
  std::unordered_set<std::string> listed_;
};

}  // namespace collect
