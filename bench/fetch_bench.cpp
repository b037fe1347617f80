// FetchPage of the market's 20 KB shop page over loopback, on one and five threads.
#include <string>

#include <benchmark/benchmark.h>

#include "market/pages.h"
#include "market/server.h"
#include "net/fetch_page.h"

namespace {

const std::string& PageUrl() {
  static market::Server server;
  static const std::string url = [] {
    market::AddPageRoutes(server);
    server.SetRecording(false);
    return server.Start() ? server.BaseUrl() + market::kPagePath : std::string();
  }();
  return url;
}

void BM_FetchPage(benchmark::State& state) {
  const std::string& url = PageUrl();
  for (auto _ : state) {
    const std::string body = net::FetchPage(url);
    if (body.size() != market::ShopPage().size()) {
      state.SkipWithError("the page did not come back whole");
      break;
    }
    benchmark::DoNotOptimize(body.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(market::ShopPage().size()));
}
BENCHMARK(BM_FetchPage)->Threads(1)->Threads(5)->UseRealTime();

}  // namespace
