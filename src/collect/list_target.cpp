#include "collect/list_target.h"

#include "common/gbk_text.h"

namespace collect {
namespace {

std::string TrimmedBetween(std::string_view text, std::string_view start, std::string_view end) {
  return std::string(common::Trim(common::TextBetween(text, start, end)));
}

}  // namespace

ListTarget ListTargetOf(std::string_view address) {
  ListTarget target;
  const bool has_scid = common::ContainsText(address, "scid=");
  const bool has_category_path = common::ContainsText(address, "category-");
  if (has_scid) {
    target = {ListKind::kScid, TrimmedBetween(address, "&scid=", "&")};
  }
  if (common::ContainsText(address, "catId=")) {
    target = {ListKind::kCategory, TrimmedBetween(address, "&catId=", "&")};
  }
  if (has_category_path) {
    std::string key = TrimmedBetween(address, "category-", ".");
    const std::size_t dash = common::FindText(key, "-");
    if (dash != common::kNotFound) key.resize(dash);
    target = {ListKind::kCategory, std::move(key)};
  }
  if (common::ContainsText(address, "searcy_type") || common::ContainsText(address, "categoryp") ||
      (has_category_path && has_scid)) {
    target = {ListKind::kWholeAddress, std::string(common::Trim(address))};
  }
  return target;
}

}  // namespace collect
