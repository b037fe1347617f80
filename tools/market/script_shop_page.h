#pragma once

#include <string>
#include <string_view>

namespace market {

// The script shop's list page (script_shop.h), UTF-8, as the marketplace
// sends it now: no item in the markup, only an empty <div id="items">, a
// page indicator <span id="page-info"> and <button id="next-page">下一页</button>.
// Its inline script fetches kScriptShopApiPath?page=N (with "&q=…" when the
// page's own address has a q) from the same origin and, 200 ms after the
// answer arrived, puts one card per item into #items in place of those there:
//   <div class="item-card" data-id="ID"><a class="item-title"
//   href="//HOST:PORT/item.htm?id=ID&amp;spm=a1z10.3">TITLE</a><span
//   class="item-price">¥PRICE</span></div>
// It sets #page-info to "N/3" and, on the last page, disables the button
// (disabled=""). Page 1 loads at once; each click on the button loads the
// next page; the address never changes.
std::string ScriptShopPage();

// What document.documentElement.outerHTML gives once the script has shown
// page `page` (1 to kScriptShopPageCount) with items on the main host
// `main_host_port` ("127.0.0.1:PORT"): the page without its doctype, the cards
// inside #items. UTF-8.
std::string RenderedScriptShopPage(const std::string& main_host_port, int page);

}  // namespace market
