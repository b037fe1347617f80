#include "gui/rendered_page.h"

#include <unordered_map>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "collect/page_text.h"
#include "gui/gbk_qstring.h"

namespace gui {
namespace {

// What every script starts with: the page's item links. Only the shape of an
// item address is asked for here; the hosts are checked in C++.
constexpr char kItemLinks[] = R"JS(
var ID = /[?&]id=(\d+)(?:[&#]|$)/;
var ITEM_PAGE = /^https?:\/\/[^\/?#]+\/item\.htm(?:[?#]|$)/i;
var MAX_LINKS = 5000;
function itemId(a) {
  var href = a.href;
  if (typeof href !== 'string' || !ITEM_PAGE.test(href)) return '';
  var match = ID.exec(href);
  return match ? match[1] : '';
}
function itemLinks() {
  var found = [];
  var all = document.querySelectorAll('a[href]');
  for (var i = 0; i < all.length && found.length < MAX_LINKS; ++i) {
    var id = itemId(all[i]);
    if (id) found.push({a: all[i], id: id});
  }
  return found;
}
function idsOf(links) {
  return links.map(function (link) { return link.id; }).join(',');
}
)JS";

// A card is the largest element around a link that holds no other item's
// link; its price is the first amount in an element whose class names a
// price, else the first amount after a yuan sign.
constexpr char kReadItems[] = R"JS(
var AMOUNT = /(\d+(?:\.\d+)?)/;
var YUAN_AMOUNT = /[\u00a5\uffe5]\s*(\d+(?:\.\d+)?)/;
var MAX_DEPTH = 8;
function text(element) {
  return (element.innerText || element.textContent || '').replace(/\s+/g, ' ').trim();
}
function firstText(within, selector) {
  var marked = within.querySelectorAll(selector);
  for (var i = 0; i < marked.length; ++i) {
    var found = text(marked[i]);
    if (found) return found;
  }
  return '';
}
function priceIn(element) {
  var marked = element.querySelectorAll('[class*="price" i]');
  for (var i = 0; i < marked.length; ++i) {
    var match = AMOUNT.exec(text(marked[i]));
    if (match) return match[1];
  }
  var yuan = YUAN_AMOUNT.exec(text(element));
  return yuan ? yuan[1] : '';
}
function holdsOtherItem(element, id) {
  var all = element.querySelectorAll('a[href]');
  for (var i = 0; i < all.length; ++i) {
    var other = itemId(all[i]);
    if (other && other !== id) return true;
  }
  return false;
}
function titleOf(a, card) {
  var marked = firstText(a, '[class*="title" i]');
  if (marked) return marked;
  var own = text(a);
  var markedAsTitle = /title/i.test(a.getAttribute('class') || '');
  if (own && (markedAsTitle || !a.querySelector('[class*="price" i]'))) return own;
  marked = firstText(card, '[class*="title" i]');
  if (marked) return marked;
  var image = a.querySelector('img[alt]');
  return (a.getAttribute('title') || (image && image.getAttribute('alt')) || own || '').trim();
}
var links = itemLinks();
return JSON.stringify({
  html: document.documentElement ? document.documentElement.outerHTML : '',
  ids: idsOf(links),
  links: links.map(function (link) {
    var card = link.a;
    var price = priceIn(card);
    for (var up = card.parentElement, depth = 0;
         !price && up && up !== document.body && depth < MAX_DEPTH;
         up = up.parentElement, ++depth) {
      if (holdsOtherItem(up, link.id)) break;
      card = up;
      price = priceIn(card);
    }
    return {href: link.a.href, title: titleOf(link.a, card), price: price};
  })
});
)JS";

constexpr char kItemIds[] = "return idsOf(itemLinks());";

// The control's text without blanks, and without the arrows some pagers add.
constexpr char kClickNextPage[] = R"JS(
function usable(control) {
  return !control.disabled && control.getAttribute('aria-disabled') !== 'true' &&
         !/(^|\s)disabled(\s|$)/i.test(control.getAttribute('class') || '');
}
function saysNext(control) {
  var words = (control.innerText || control.textContent || control.value || '');
  return words.replace(/\s+/g, '').replace(/[>\u203a\u00bb]+$/, '') === '\u4e0b\u4e00\u9875';
}
var next = document.querySelector('a[rel~="next" i]');
if (!next) {
  var candidates = document.querySelectorAll(
      'a, button, [role="button"], input[type="button"], input[type="submit"]');
  for (var i = 0; i < candidates.length && !next; ++i) {
    if (saysNext(candidates[i])) next = candidates[i];
  }
}
if (!next) return 'none';
if (!usable(next)) return 'disabled';
next.click();
return 'clicked';
)JS";

QString Script(const char* body) {
  return QStringLiteral("(function () {") + QString::fromUtf8(kItemLinks) +
         QString::fromUtf8(body) + QStringLiteral("})()");
}

// Whitespace and control characters become single blanks: a title is one line.
QString OneLine(QString text) {
  constexpr int kMaxTitleCharacters = 200;
  for (QChar& character : text) {
    if (character.category() == QChar::Other_Control) character = QLatin1Char(' ');
  }
  return text.simplified().left(kMaxTitleCharacters);
}

QString Amount(const QString& price) {
  static const QRegularExpression kAmount(QStringLiteral("^\\d{1,9}(\\.\\d{1,2})?$"));
  return kAmount.match(price).hasMatch() ? price : QString();
}

std::string Ascii(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

const QString& ReadItemsScript() {
  static const QString script = Script(kReadItems);
  return script;
}

const QString& ItemIdsScript() {
  static const QString script = Script(kItemIds);
  return script;
}

const QString& ClickNextPageScript() {
  static const QString script = Script(kClickNextPage);
  return script;
}

RenderedPage RenderedPageOf(const QVariant& result, const collect::MarketHosts& hosts) {
  const QJsonObject page = QJsonDocument::fromJson(result.toString().toUtf8()).object();
  RenderedPage rendered{.html = GbkFromQString(page.value(QStringLiteral("html")).toString()),
                        .ids = page.value(QStringLiteral("ids")).toString(),
                        .items = {}};
  // Each item once, where it first shows; a later link of the same item (its
  // picture's, then its title's) fills in what the first one lacked.
  std::unordered_map<std::string, std::size_t> position;
  for (const QJsonValue& value : page.value(QStringLiteral("links")).toArray()) {
    const QJsonObject link = value.toObject();
    const std::string address = Ascii(link.value(QStringLiteral("href")).toString());
    const std::optional<std::string> id = collect::ItemIdOfAddress(address, hosts);
    if (!id) continue;
    const std::vector<collect::FoundItem> named = collect::FindItems(address, hosts);
    collect::FoundItem item{
        .id = *id,
        .title = GbkFromQString(OneLine(link.value(QStringLiteral("title")).toString())),
        .price = Ascii(Amount(link.value(QStringLiteral("price")).toString())),
        .mall = !named.empty() && named.front().mall};
    const auto [at, added] = position.try_emplace(*id, rendered.items.size());
    if (added) {
      rendered.items.push_back(std::move(item));
      continue;
    }
    collect::FoundItem& first = rendered.items[at->second];
    if (first.title.empty()) first.title = std::move(item.title);
    if (first.price.empty()) first.price = std::move(item.price);
  }
  return rendered;
}

collect::AnswerKind KindOfRenderedPage(const QUrl& requested, const QUrl& shown,
                                       const std::string& html, const collect::MarketHosts& hosts) {
  const std::string requested_address = Ascii(requested.toString(QUrl::FullyEncoded));
  const std::string shown_address = Ascii(shown.toString(QUrl::FullyEncoded));
  const std::string text = collect::PageText(html);
  return collect::ClassifyAnswer({.requested_address = requested_address,
                                  .final_address = shown_address,
                                  .status = 200,
                                  .page_text = text},
                                 hosts.login_host);
}

}  // namespace gui
