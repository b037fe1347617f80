#include "collect/item_page.h"

#include "common/gbk_text.h"

namespace collect {

std::string ItemIdentifierOf(std::string_view page_text) {
  struct Markers {
    const char* start;
    const char* end;
  };
  // The item page's script settings in either quote style, then the two hidden fields.
  static constexpr Markers kMarkers[] = {
      {"itemId:\"", "\","},
      {"itemId:'", "',"},
      {"item_id\" value=\"", "\"/>"},
      {"J_itemId\" value='", "'/>"},
  };
  for (const auto& markers : kMarkers) {
    std::string identifier = common::TextBetween(page_text, markers.start, markers.end);
    if (!common::IsBlank(identifier)) return identifier;
  }
  return {};
}

std::string ItemTitleOf(std::string_view page_text) {
  std::string title = common::TextBetween(page_text, "<title>", "</title>");
  if (title.empty()) title = common::TextBetween(page_text, "<title >", "</title>");
  return title;
}

std::string ItemPriceOf(std::string_view page_text) {
  const std::string block = common::TextBetween(page_text, "class=\"tb-price\"", "</div>");
  return std::string(common::Trim(common::TextAfterLast(block, ">")));
}

}  // namespace collect
