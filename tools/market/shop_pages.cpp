#include "market/shop_pages.h"

#include <charconv>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/encoding.h"
#include "market/server.h"
#include "market/shop_layouts.h"
#include "market/strict_pages.h"

using namespace common::literals;

namespace market {
namespace {

int PageNumberOf(const Request& request) {
  int page = 1;
  if (const auto value = request.QueryValue("pageNum")) {
    std::from_chars(value->data(), value->data() + value->size(), page);
  }
  return page;
}

// A category list names the shop's one category, or finds nothing.
bool ListsItems(const Request& request) {
  for (const char* key : {"scid", "catId"}) {
    const auto value = request.QueryValue(key);
    if (value && *value != kShopCategoryKey) return false;
  }
  return true;
}

Response ResultPageResponse(const Shop& shop, const Request& request) {
  if (shop.before_page) shop.before_page(request);
  ResultPage page;
  page.shop_name = common::Utf8ToGbk(shop.name);
  page.notice = common::Utf8ToGbk(shop.notice);
  page.page = PageNumberOf(request);
  if (ListsItems(request) && (!shop.login_only || HasLoginCookie(request))) {
    page.items_found = shop.item_count;
    page.page_total = PageCount(shop);
    page.items = ItemsOnPage(shop, page.page);
  }
  Response response = Response::Ok(ResultPageMarkup(shop.layout, page), "text/html; charset=gbk");
  response.latency = shop.latency;
  return response;
}

Server::Handler LoginAnswer(std::string cookie) {
  return [cookie = std::move(cookie)](const Request&) {
    Response response =
        Response::Ok("<html><body>登录成功</body></html>"_gbk, "text/html; charset=gbk");
    response.headers.emplace_back("Set-Cookie", cookie);
    return response;
  };
}

}  // namespace

bool HasLoginCookie(const Request& request) {
  const auto cookies = request.Header("Cookie");
  if (!cookies) return false;
  std::string_view rest = *cookies;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    std::string_view cookie = rest.substr(0, end);
    while (!cookie.empty() && cookie.front() == ' ') cookie.remove_prefix(1);
    if (cookie == kLoginCookie) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

Server::Handler LoginRoute(const Server& server, bool strict) {
  if (!strict) return LoginAnswer(std::string(kLoginCookie) + "; path=/");
  return StrictPages::HttpsOnly(
      server, LoginAnswer(std::string(kLoginCookie) + "; Path=/; Secure; HttpOnly"), 302);
}

void AddShopRoutes(Server& server, Shop shop, std::shared_ptr<const StrictPages> strict) {
  const auto shared = std::make_shared<const Shop>(std::move(shop));
  Server::Handler pages = [shared](const Request& request) {
    return ResultPageResponse(*shared, request);
  };
  if (strict) {
    const auto facts = [](const Request& request) {
      const int number = PageNumberOf(request);
      return PageFacts{
          .number = number, .chunked = number % 2 != 0, .signed_in = HasLoginCookie(request)};
    };
    pages = strict->Page(server, std::move(pages), facts, 302);
  }
  server.Route(kShopSearchPath, pages);
  server.Route(kShopCategoryPath, pages);
  server.Route(kLoginPath, LoginRoute(server, strict != nullptr));
}

}  // namespace market
