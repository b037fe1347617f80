#pragma once

#include <vector>

#include "market/item_catalog.h"

namespace market {

// The notice shop's items (sample_shops.h). Every title holds 访问被拒绝, the
// words of a door sign or a slogan, as a real shop's titles may: a client
// must not take an item page for the marketplace's access-denied page by its
// words. The item service knows them; the catalog leaves them out.
std::vector<CatalogItem> NoticeShopItems();

// The first of them: "创意门牌 访问被拒绝 办公室亚克力标识牌 门贴 A款".
inline constexpr const char* kDeniedWordsItemId = "527100000001";

}  // namespace market
