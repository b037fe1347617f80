/*
 * Turns the settings' listing rules into collection rules and decides, row by row, whether
 * collection adds an item. RowFilter folds the listed IDs and the listed_elsewhere IDs into one
 * hash set, and only when dedupe is on. Admit checks for a duplicate before the price and records
 * each admitted ID, so the filter's view grows with the scan.
 */
#include "collect/collect_rules.h"

#include "app/settings/listing_rules.h"
#include "common/gbk_text.h"

namespace collect {

CollectRules CollectRulesOf(const app::ListingRules& rules) {
  // listed_elsewhere starts empty here; the caller fills it.
  return {.dedupe = rules.dedupe,
          .min_price_micros = rules.min_price_micros,
          .max_price_micros = rules.max_price_micros,
          .listed_elsewhere = {}};
}

bool PriceWithinBounds(std::string_view price, const CollectRules& rules) {
  // With neither bound set the price is not even parsed, so any text passes.
  if (!rules.min_price_micros && !rules.max_price_micros) return true;
  const std::optional<std::int64_t> micros = app::ParseAmount(common::Trim(price));
  if (!micros) return true;
  return (!rules.min_price_micros || *micros >= *rules.min_price_micros) &&
         (!rules.max_price_micros || *micros <= *rules.max_price_micros);
}

RowFilter::RowFilter(const CollectRules& rules, const std::vector<std::string>& listed_ids)
    : rules_{.dedupe = rules.dedupe,
             .min_price_micros = rules.min_price_micros,
             .max_price_micros = rules.max_price_micros,
             .listed_elsewhere = {}} {
  // Without dedupe the set stays empty and NoteListed never fills it, so Admit never answers
  // kDuplicate.
  if (!rules_.dedupe) return;
  listed_.reserve(listed_ids.size() + rules.listed_elsewhere.size());
  listed_.insert(listed_ids.begin(), listed_ids.end());
  listed_.insert(rules.listed_elsewhere.begin(), rules.listed_elsewhere.end());
}

Admission RowFilter::Admit(const app::ItemListRow& row) {
  const std::string& id = row[app::kIdColumn];
  if (rules_.dedupe && listed_.contains(id)) return Admission::kDuplicate;
  if (!PriceWithinBounds(row[app::kPriceColumn], rules_)) return Admission::kOutOfRange;
  // A row refused for its price is not recorded. A later row with the same ID and an in-range
  // price can still be added.
  NoteListed(id);
  return Admission::kAdded;
}

void RowFilter::NoteListed(const std::string& id) {
  if (rules_.dedupe) listed_.insert(id);
}

}  // namespace collect
