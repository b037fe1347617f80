#include "market/script_shop.h"

#include <charconv>
#include <string>
#include <utility>

#include "market/challenge_pages.h"
#include "market/server.h"
#include "market/shop_pages.h"
#include "market/strict_pages.h"

namespace market {
namespace {

// "127.0.0.1:PORT" of a started host.
std::string HostPort(const Server& host) {
  constexpr std::string_view kScheme = "http://";
  return host.BaseUrl().substr(kScheme.size());
}

int PageOf(const Request& request) {
  int page = 1;
  if (const auto value = request.QueryValue("page")) {
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), page);
    if (error != std::errc() || end != value->data() + value->size()) page = 0;
  }
  return page;
}

Response PageAnswer(const Request&) {
  return Response::Ok(ScriptShopPage(), "text/html; charset=utf-8");
}

// The address the visitor asked for, to come back to after signing in.
std::string AskedAddress(const Server& server, const Request& request) {
  const auto host = request.Header("Host");
  return (host ? "https://" + *host : server.SecureBaseUrl()) + request.target;
}

}  // namespace

void StartScriptShop(std::vector<SampleShop>& shops, const Server& main,
                     std::chrono::milliseconds latency, std::shared_ptr<const TlsServerContext> tls,
                     std::shared_ptr<const StrictPages> strict) {
  auto server = std::make_unique<Server>();
  Server& host = *server;
  host.EnableTls(std::move(tls));
  StrictPages::AddHostRoutes(host);

  // The list is page 1 of the strict market's rules; the script's calls are
  // not pages.
  const PageFactsOf facts = [](const Request& request) {
    return PageFacts{.number = 1, .chunked = true, .signed_in = HasLoginCookie(request)};
  };
  const Server::Handler page = strict->Page(host, PageAnswer, facts, 302);
  host.Route("/", page);
  host.Route(kShopSearchPath, page);

  const std::string login_base = main.SecureBaseUrl();
  const Server::Handler search = [&host, login_base](const Request& request) {
    if (HasLoginCookie(request)) return PageAnswer(request);
    return Response::Redirect(LoginPageAddress(login_base, AskedAddress(host, request)));
  };
  host.Route(kScriptShopSearchPath, strict->Page(host, search, facts, 302));

  const Server::Handler items = [main_host = HostPort(main), latency](const Request& request) {
    Response response = Response::Ok(ScriptShopItemsJson(main_host, PageOf(request)),
                                     "application/json; charset=utf-8");
    response.latency = latency;
    return response;
  };
  host.Route(kScriptShopApiPath, StrictPages::HttpsOnly(host, items, 302));
  host.Route(kLoginPath, LoginRoute(host, true));

  if (host.Start()) shops.push_back({kScriptShopLabel, std::move(server)});
}

}  // namespace market
