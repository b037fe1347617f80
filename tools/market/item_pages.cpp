/*
 * Serves GBK item pages on the item-page path. ItemPageAnswer reads id, marker and title from the
 * query and hands them to ItemPage. ItemPage assembles the title, the identifier markup and the
 * heading. The title and heading name the unlisted item when the id is one, and use a sample name
 * otherwise. AddItemPageRoutes registers the answer as it stands, or wraps it in the strict pages'
 * rules and chooses chunking from the id's last digit.
 */
#include "market/item_pages.h"

#include <algorithm>

#include "common/encoding.h"
#include "market/item_catalog.h"
#include "market/server.h"
#include "market/strict_pages.h"

using namespace common::literals;

namespace market {
namespace {

// Each marker embeds the id in a different script or hidden-field form, with fixed shop and seller
// values; an empty id still yields the markup with an empty value.
std::string IdentifierMarkup(const std::string& id, IdMarker marker) {
  switch (marker) {
    case IdMarker::kScriptDoubleQuoted:
      return "<script>\nvar g_config = {\n  shopId:\"57301001\",\n  itemId:\"" + id +
             "\",\n  sellerId:\"880734502\"\n};\n</script>\n";
    case IdMarker::kScriptSingleQuoted:
      return "<script>\nTShop.Setup({\n  shopId:'57301001',\n  itemId:'" + id +
             "',\n  sellerId:'880734502'\n});\n</script>\n";
    case IdMarker::kHiddenField:
      return "<form id=\"J_FrmBid\"><input type=\"hidden\" name=\"item_id\" value=\"" + id +
             "\"/></form>\n";
    case IdMarker::kHiddenFieldById:
      return "<input type=\"hidden\" id=\"J_itemId\" value='" + id + "'/>\n";
  }
  // Reached only for a value outside the four enumerators, giving no identifier markup.
  return {};
}

// The id parameter when it is all digits; empty otherwise.
std::string ValidId(const Request& request) {
  std::string id = request.QueryValue("id").value_or("");
  // Any non-digit empties the id, so "12a" gives a page without an identifier.
  if (id.empty() ||
      !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    id.clear();
  }
  return id;
}

Response ItemPageAnswer(const Request& request) {
  const std::string id = ValidId(request);
  const std::string marker = request.QueryValue("marker").value_or("1");
  // Only a single digit from 1 to 4 picks a marker, matching IdMarker's values; "5", "12" or "x"
  // fall back to marker 1.
  const int number =
      marker.size() == 1 && marker[0] >= '1' && marker[0] <= '4' ? marker[0] - '0' : 1;
  const TitleForm title_form =
      request.QueryValue("title") == "spaced" ? TitleForm::kSpaced : TitleForm::kPlain;
  return Response::Ok(ItemPage(id, static_cast<IdMarker>(number), title_form),
                      "text/html; charset=gbk");
}

// An unlisted item's page names it (item_catalog.h); any other is a sample.
std::string ItemHeading(const std::string& id) {
  const CatalogItem* item = FindUnlistedItem(id);
  // An unlisted item's UTF-8 title is converted to GBK; the sample heading is already a GBK
  // literal.
  return item != nullptr ? common::Utf8ToGbk(item->title) : "样品宝贝"_gbk;
}

}  // namespace

std::string ItemPageTitle(const std::string& id) {
  const CatalogItem* item = FindUnlistedItem(id);
  // The sample title embeds the id, and both branches get the same suffix before one conversion to
  // GBK.
  return common::Utf8ToGbk(
      (item != nullptr ? item->title : "样品宝贝" + id + " 夏季新款纯棉短袖T恤") + "-淘宝网");
}

std::string ItemPage(const std::string& id, IdMarker marker, TitleForm title_form) {
  const std::string title_tag = title_form == TitleForm::kSpaced ? "<title >" : "<title>";
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"gbk\" />\n" + title_tag +
         ItemPageTitle(id) + "</title>\n</head>\n<body>\n" + IdentifierMarkup(id, marker) +
         "<div class=\"tb-detail-hd\"><h1>" + ItemHeading(id) + "</h1></div>\n" +
         "<div class=\"tb-price\"><em>&yen;</em>99.00</div>\n</body>\n</html>\n"_gbk;
}

void AddItemPageRoutes(Server& server, std::shared_ptr<const StrictPages> strict) {
  if (!strict) {
    server.Route(kItemPagePath, ItemPageAnswer);
    return;
  }
  const auto facts = [](const Request& request) {
    const std::string id = ValidId(request);
    // Chunking follows the id's last digit: 123 ends in 3, which is odd, so it is chunked; 120 is
    // not, and an empty id never is.
    return PageFacts{.chunked = !id.empty() && (id.back() - '0') % 2 != 0, .item = true};
  };
  server.Route(kItemPagePath, strict->Page(server, ItemPageAnswer, facts, 301));
}

}  // namespace market
