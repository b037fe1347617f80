// FetchPage of the market's 20 KB shop page over loopback, on one and five threads;
// and both engines over https from the strict market, each answer 5 ms late, going
// to two hosts in turn, with the connections (handshakes) each worker opened.
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "market/pages.h"
#include "market/sample_market.h"
#include "market/server.h"
#include "market/shop_pages.h"
#include "net/component_fetch.h"
#include "net/fetch_page.h"
#include "net/transport.h"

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

// What a slow network adds to each answer.
constexpr std::chrono::milliseconds kLatency{5};
// Each benchmark below goes to two hosts of its own and runs once, this many
// iterations on each worker, so every worker starts without a connection.
constexpr benchmark::IterationCount kIterations = 100;

// https addresses of pages on every host of the strict market, trusted through
// its own authority, each host under two names (127.0.0.1 and localhost, which
// libcurl keeps apart): the main host's shop page, then each shop's result page.
// Empty when the market could not start.
const std::vector<std::string>& HttpsUrls() {
  static market::SampleMarket sample([] {
    market::MarketConfig config;
    config.https = true;
    config.shop_latency = kLatency;
    // The benchmark is no crawler to be stopped by the slider page.
    config.strict.verify_after = std::numeric_limits<int>::max();
    return config;
  }());
  static const std::vector<std::string> urls = [] {
    std::vector<std::string> made;
    if (!sample.Start()) return made;
    net::ConfigureCaFile(sample.AuthorityFile());
    sample.Main().SetLatency(kLatency);
    sample.Main().SetRecording(false);
    for (const char* name : {"127.0.0.1", "localhost"}) {
      const std::string scheme = std::string("https://") + name + ":";
      made.push_back(scheme + std::to_string(sample.Main().Port()) + market::kPagePath);
      for (const market::SampleShop& shop : sample.Shops()) {
        shop.server->SetRecording(false);
        made.push_back(scheme + std::to_string(shop.server->Port()) + market::kShopSearchPath +
                       "?search=y");
      }
    }
    return made;
  }();
  return urls;
}

// Hosts 2 × state.range(0) and the one after, in turn; a worker that keeps its
// connections opens one per host.
template <typename Engine>
void FetchOverHttps(benchmark::State& state, Engine fetch) {
  const std::vector<std::string>& urls = HttpsUrls();
  const auto first = static_cast<std::size_t>(state.range(0)) * 2;
  if (urls.size() < first + 2) {
    state.SkipWithError("the strict market did not start with hosts enough");
    return;
  }
  const std::int64_t opened_before = net::ConnectionsOpenedOnThisThread();
  for (auto _ : state) {
    for (std::size_t host = first; host < first + 2; ++host) {
      const net::FetchResult result = fetch(urls[host]);
      if (!result.Ok() || result.body.empty()) {
        state.SkipWithError(("a fetch failed: " + result.failure.text).c_str());
        break;
      }
      benchmark::DoNotOptimize(result.body.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["handshakes_per_worker"] =
      benchmark::Counter(static_cast<double>(net::ConnectionsOpenedOnThisThread() - opened_before),
                         benchmark::Counter::kAvgThreads);
}

void BM_FetchPageHttps(benchmark::State& state) {
  FetchOverHttps(state, [](const std::string& url) { return net::FetchPageResult(url); });
}
BENCHMARK(BM_FetchPageHttps)->Arg(0)->Threads(1)->Iterations(kIterations)->UseRealTime();
BENCHMARK(BM_FetchPageHttps)->Arg(1)->Threads(5)->Iterations(kIterations)->UseRealTime();

void BM_ComponentFetchHttps(benchmark::State& state) {
  FetchOverHttps(state, [](const std::string& url) { return net::ComponentFetchResult(url); });
}
BENCHMARK(BM_ComponentFetchHttps)->Arg(2)->Threads(1)->Iterations(kIterations)->UseRealTime();
BENCHMARK(BM_ComponentFetchHttps)->Arg(3)->Threads(5)->Iterations(kIterations)->UseRealTime();

}  // namespace
