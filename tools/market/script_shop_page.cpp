#include "market/script_shop_page.h"

#include "market/script_shop_items.h"

namespace market {
namespace {

// Written as a browser serialises it back (no blanks where the parser would
// drop or move them), so RenderedScriptShopPage can be the same text with the
// script's work added. Old engines run it: no arrow functions, no
// replaceChildren.
constexpr std::string_view kScript = R"JS(
(function () {
  var DELAY_MS = 200;
  var items = document.getElementById('items');
  var next = document.getElementById('next-page');
  var info = document.getElementById('page-info');
  var query = new URLSearchParams(location.search).get('q');
  var page = 0;
  var loading = false;
  function card(item) {
    var box = document.createElement('div');
    box.className = 'item-card';
    box.setAttribute('data-id', item.itemId);
    var link = document.createElement('a');
    link.className = 'item-title';
    link.setAttribute('href', item.url + '&spm=a1z10.3');
    link.textContent = item.title;
    var price = document.createElement('span');
    price.className = 'item-price';
    price.textContent = '\u00a5' + item.price;
    box.appendChild(link);
    box.appendChild(price);
    return box;
  }
  function show(data) {
    while (items.firstChild) items.removeChild(items.firstChild);
    for (var i = 0; i < data.items.length; ++i) items.appendChild(card(data.items[i]));
    page = data.page;
    info.textContent = data.page + '/' + data.pages;
    if (data.page >= data.pages) next.disabled = true;
  }
  function load(number) {
    loading = true;
    var address = '/api/items?page=' + number;
    if (query !== null) address += '&q=' + encodeURIComponent(query);
    fetch(address, {credentials: 'same-origin'})
      .then(function (answer) { return answer.json(); })
      .then(function (data) {
        setTimeout(function () { show(data); loading = false; }, DELAY_MS);
      })
      .catch(function () { loading = false; });
  }
  next.addEventListener('click', function () {
    if (!loading && !next.disabled) load(page + 1);
  });
  load(1);
})();
)JS";

std::string Markup(std::string_view page_info, bool last_page, std::string_view cards) {
  return "<html lang=\"zh-CN\"><head>\n"
         "<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>新版样品店-淘宝网</title>\n"
         "</head>\n"
         "<body>\n"
         "<div class=\"shop-header\"><h1 class=\"shop-name\">新版样品店</h1></div>\n"
         "<div class=\"pagination\"><span id=\"page-info\">" +
         std::string(page_info) + "</span><button id=\"next-page\" type=\"button\"" +
         (last_page ? " disabled=\"\"" : "") + ">下一页</button></div>\n" + "<div id=\"items\">" +
         std::string(cards) + "</div>\n" + "<script>" + std::string(kScript) +
         "</script>\n</body></html>";
}

// As the HTML serialiser escapes text (`attribute` false) or an attribute value.
std::string Serialised(std::string_view text, bool attribute) {
  std::string out;
  for (std::size_t n = 0; n < text.size(); ++n) {
    const char c = text[n];
    if (c == '&') {
      out += "&amp;";
    } else if (c == '\xC2' && n + 1 < text.size() && text[n + 1] == '\xA0') {
      out += "&nbsp;";
      ++n;
    } else if (!attribute && c == '<') {
      out += "&lt;";
    } else if (!attribute && c == '>') {
      out += "&gt;";
    } else if (attribute && c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string ScriptShopPage() { return "<!DOCTYPE html>\n" + Markup("", false, ""); }

std::string RenderedScriptShopPage(const std::string& main_host_port, int page) {
  std::string cards;
  for (const ScriptShopEntry& entry : ScriptShopEntriesOnPage(page)) {
    const std::string href = ScriptShopItemAddress(main_host_port, entry.id) + "&spm=a1z10.3";
    cards += "<div class=\"item-card\" data-id=\"" + Serialised(entry.id, true) +
             "\"><a class=\"item-title\" href=\"" + Serialised(href, true) + "\">" +
             Serialised(entry.title, false) + "</a><span class=\"item-price\">¥" +
             Serialised(entry.price, false) + "</span></div>";
  }
  return Markup(std::to_string(page) + "/" + std::to_string(kScriptShopPageCount),
                page >= kScriptShopPageCount, cards);
}

}  // namespace market
