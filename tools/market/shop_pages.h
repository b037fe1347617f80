#pragma once

#include <memory>

#include "market/server.h"
#include "market/shop.h"

namespace market {

class StrictPages;

// A shop's result pages, all on kShopSearchPath: the first page
// ("?search=y"), further pages ("?&pageNum=N"), the category list of
// kShopCategoryKey by scid or catId ("?&search=y&scid=K&viewType=grid&
// orderType=_hotsell&pageNum=N"), and searches ("?searcy_type=item&q=…",
// "&pageNum=N" appended). kShopCategoryPath lists the same category. A scid or
// catId other than kShopCategoryKey finds nothing. Every list holds all the
// shop's items; a page number past the last shows no items.
inline constexpr const char* kShopSearchPath = "/search.htm";
inline constexpr const char* kShopCategoryKey = "1234567";
inline constexpr const char* kShopCategoryPath = "/category-1234567.htm";

// A login-only shop lists nothing (count 0, no page indicator) to a visitor
// whose Cookie line lacks kLoginCookie. kLoginPath sets that cookie
// ("Set-Cookie: login=1; path=/"), as the marketplace's sign-in would; the
// login window, or a cookie stored in the jar, can also send it.
inline constexpr const char* kLoginPath = "/login";
inline constexpr const char* kLoginCookie = "login=1";

// Whether the request's Cookie line holds kLoginCookie.
bool HasLoginCookie(const Request& request);

// kLoginPath's answer on `server`: with `strict`, over https only, the cookie
// "; Path=/; Secure; HttpOnly"; otherwise "; path=/".
Server::Handler LoginRoute(const Server& server, bool strict);

// With `strict`, the shop's pages and kLoginPath follow its rules (redirects
// from plain http, challenges, framing; list page N is chunked when N is odd),
// and kLoginPath sets the cookie with "; Path=/; Secure; HttpOnly". A login
// cookie sent over plain http never counts there: pages answer it a redirect.
// Over https it signs the visitor in, past the strict market's login wall.
void AddShopRoutes(Server& server, Shop shop, std::shared_ptr<const StrictPages> strict = nullptr);

}  // namespace market
