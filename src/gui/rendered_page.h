#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QUrl>
#include <QVariant>

#include "collect/answer_kind.h"
#include "collect/found_items.h"
#include "collect/market_hosts.h"

// Reading the page a browser shows, as its scripts left it. The scripts run in
// a world of their own (QWebEngineScript::ApplicationWorld), so the page's
// scripts cannot change the functions they call; what they give back is still
// the page's, and is checked here.
namespace gui {

// Gives, as JSON text: "html", the document's markup now; "ids", the IDs of
// its item links in page order, comma-separated; "links", each item link's
// resolved address with the title and price text of the card around it.
const QString& ReadItemsScript();

// Gives "ids" alone, as ReadItemsScript does: cheap enough to ask for often.
const QString& ItemIdsScript();

// Clicks the page's next-page control: a link with rel="next", else a link or
// button whose text is "下一页". Gives "clicked", "disabled" (there is one, but
// it is turned off) or "none".
const QString& ClickNextPageScript();

// What ReadItemsScript gave.
struct RenderedPage {
  std::string html;  // GBK
  QString ids;       // as ItemIdsScript gives them
  // The links' items in page order, once each: only addresses that
  // collect::ItemIdOfAddress takes count; titles are GBK, one line, and a
  // price only when it reads as an amount.
  std::vector<collect::FoundItem> items;
};

RenderedPage RenderedPageOf(const QVariant& result, const collect::MarketHosts& hosts);

// What the shown page is: `requested` the address its load asked for,
// `shown` the address the page has now.
collect::AnswerKind KindOfRenderedPage(const QUrl& requested, const QUrl& shown,
                                       const std::string& html, const collect::MarketHosts& hosts);

}  // namespace gui
