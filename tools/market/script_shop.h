#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "market/sample_shops.h"
#include "market/script_shop_items.h"
#include "market/script_shop_page.h"

namespace market {

class Server;
class StrictPages;
class TlsServerContext;

// A shop as the marketplace serves shops now, in the strict market only: its
// list pages hold no item, a script fills them from the shop's own JSON
// (script_shop_page.h), and its search sits behind the login. It lists
// ScriptShopItems() (script_shop_items.h), 10 a page, 3 pages.
inline constexpr const char* kScriptShopLabel = "script-shop 新版";

// Over https (plain http gets a 302 to the same address on https), on the
// shop's host:
// - "/" and kShopSearchPath (any query): ScriptShopPage(), UTF-8, a strict
//   page (counted, challenged and framed as list page 1);
// - kScriptShopSearchPath?q=…: the same page to a visitor whose Cookie line
//   holds kLoginCookie; to anyone else a 302 to the main host's login page
//   (LoginPageAddress, redirectURL the address asked for);
// - kScriptShopApiPath?page=N[&q=…]: ScriptShopItemsJson of page N (1 when
//   missing; q changes nothing), never challenged;
// - kLoginPath: sets kLoginCookie as the login-only shop does (shop_pages.h).
inline constexpr const char* kScriptShopSearchPath = "/search";
inline constexpr const char* kScriptShopApiPath = "/api/items";

// Starts the script shop on a free port, items on `main` (started before),
// and adds it to `shops`; leaves it out when it could not start. `latency`
// goes before each JSON answer.
void StartScriptShop(std::vector<SampleShop>& shops, const Server& main,
                     std::chrono::milliseconds latency, std::shared_ptr<const TlsServerContext> tls,
                     std::shared_ptr<const StrictPages> strict);

}  // namespace market
