#include "collect/page_address.h"

namespace collect {

std::optional<std::string> PageAddress(app::CollectionMode mode, const PageClaim& claim) {
  const ScanTarget& target = claim.target;
  const std::string page = std::to_string(claim.page);
  const std::string search = "http://" + target.shop_host + "/search.htm?&";
  if (mode == app::CollectionMode::kShop) return search + "pageNum=" + page;
  if (mode != app::CollectionMode::kList) return std::nullopt;
  switch (target.list_kind) {
    case ListKind::kScid:
      return search + "search=y&scid=" + target.list_key +
             "&viewType=grid&orderType=_hotsell&pageNum=" + page;
    case ListKind::kCategory:
      return search + "search=y&catId=" + target.list_key +
             "&viewType=grid&orderType=_hotsell&pageNum=" + page;
    case ListKind::kWholeAddress:
      return target.list_key + "&pageNum=" + page;
    case ListKind::kNone:
      break;
  }
  return std::nullopt;
}

}  // namespace collect
