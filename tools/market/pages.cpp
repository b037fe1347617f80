/*
 * Builds the GBK shop page once and serves it, and adds an echo route that returns the raw
 * request.
 */
#include "market/pages.h"

#include "common/encoding.h"
#include "market/server.h"

using namespace common::literals;

namespace market {
namespace {

constexpr std::size_t kShopPageBytes = 20 * 1024;

std::string MakeShopPage() {
  std::string page = common::Utf8ToGbk(
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
      "<title>样品店铺 - 全部宝贝</title></head><body>\n<div class=\"shop-items\">\n");
  const std::string tail = "</div>\n<p>共有宝贝，欢迎选购。</p></body></html>\n"_gbk;
  // The size check runs before each row is added, so the finished page reaches at least
  // kShopPageBytes and exceeds it by less than one row.
  for (int n = 1; page.size() + tail.size() < kShopPageBytes; ++n) {
    // Ids run from 10000001 upward, and prices are 20 + n % 80; for example, n = 85 gives 25.00.
    const std::string id = std::to_string(10000000 + n);
    page += common::Utf8ToGbk("<div class=\"item\"><a href=\"/item.htm?id=" + id + "\">宝贝" +
                              std::to_string(n) + "号：纯棉短袖T恤 夏季新款 男女同款</a>" +
                              "<span class=\"price\">￥" + std::to_string(20 + n % 80) +
                              ".00</span></div>\n");
  }
  return page + tail;
}

}  // namespace

const std::string& ShopPage() {
  // A function-local static is built on the first call only, and C++ makes that first
  // initialisation safe across threads.
  static const std::string page = MakeShopPage();
  return page;
}

void AddPageRoutes(Server& server) {
  server.ServeFixture(kPagePath, ShopPage(), "text/html; charset=gbk");
  server.Route(kEchoPath, [](const Request& request) {
    // The head ends with its blank line, so the body follows it exactly as it came on the wire.
    return Response::Ok(request.head + request.body, "text/plain");
  });
}

}  // namespace market
