// Scanning a shop on five threads against the market, and the scanning cost of
// one page (region cut and layout recognition).
#include <chrono>
#include <cstddef>
#include <string>

#include <benchmark/benchmark.h>

#include "app/address_box.h"
#include "app/list/item_list.h"
#include "app/operation_log.h"
#include "app/ports/headless_controls.h"
#include "collect/collect.h"
#include "collect/collect_context.h"
#include "collect/page_items.h"
#include "collect/page_text.h"
#include "collect/scan_job.h"
#include "collect/scan_thread.h"
#include "collect/scanner.h"
#include "common/headless_ui_thread.h"
#include "common/worker_count.h"
#include "market/server.h"
#include "market/shop.h"
#include "market/shop_layouts.h"
#include "market/shop_pages.h"

namespace {

constexpr int kShopPages = 200;
// Each result page answers 20 ms late; with 5 workers, the bound is 0.02 s × 200 / 5 = 0.8 s.
constexpr std::chrono::milliseconds kPageLatency{20};

// 200 pages of 10 items, each result page answered after 20 ms. The lower
// bound of a scan is 200 × 20 ms / 5 threads; "bound_ratio" is the wall time
// (first page included) over that bound.
void BM_ScanShop(benchmark::State& state) {
  market::Shop shop;
  // At 10 items a page, the shop holds 2000 items, the row count every scan must reach.
  shop.item_count = kShopPages * 10;
  shop.items_per_page = 10;
  shop.latency = kPageLatency;
  market::Server server;
  market::AddShopRoutes(server, shop);
  server.SetRecording(false);
  if (!server.Start()) {
    state.SkipWithError("the market did not start");
    return;
  }
  const std::string address = server.BaseUrl() + "/";
  // The bound assumes that the page latency is the only cost and that every worker is busy all the
  // time.
  const double bound_seconds =
      std::chrono::duration<double>(kPageLatency).count() * kShopPages / common::kWorkerCount;
  double total_seconds = 0;
  for (auto _ : state) {
    // Everything is rebuilt on each pass, so the item list starts empty and the row check counts
    // only this scan.
    common::HeadlessUiThread ui_thread;
    app::HeadlessWindow window;
    app::ItemList item_list(ui_thread, window.item_list, window.count_label);
    app::OperationLog log(ui_thread, window.operation_log);
    app::AddressBox address_box(ui_thread, window.address_box);
    collect::ScanJob job;
    collect::Scanner scanner;
    const collect::CollectContext context{
        ui_thread, address_box, item_list, log, {"127.0.0.1:9", "127.0.0.1:7"}, job, scanner};
    // Mode and address are set before the clock starts, so only the scan itself is timed.
    address_box.ChangeMode(app::CollectionMode::kShop);
    address_box.SetText(address);

    const auto start = std::chrono::steady_clock::now();
    collect::Collect(context);
    // Collect can return while scan threads still run; waiting until the scanner is idle makes the
    // time cover the whole scan.
    scanner.WaitUntilIdle();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // UseManualTime makes the library report this measured wall time rather than its own loop
    // time.
    state.SetIterationTime(seconds);
    total_seconds += seconds;
    // A short row count stops the run at once, so the ratio is not reported for a partial scan.
    if (item_list.RowCount() != shop.item_count) {
      state.SkipWithError("the scan missed rows");
      break;
    }
  }
  // The average time is divided by the bound; for example, 1.0 s over 0.8 s gives 1.25.
  state.counters["bound_ratio"] =
      total_seconds / static_cast<double>(state.iterations()) / bound_seconds;
}
BENCHMARK(BM_ScanShop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A result page of about 100 KB in each layout (range(0) is the layout);
// 新天猫, tried last, costs the most.
void BM_ScanPage(benchmark::State& state) {
  // DenseRange(0, 3) runs one benchmark for each of four layouts.
  const auto layout = static_cast<market::ShopLayout>(state.range(0));
  market::Shop shop;
  shop.layout = layout;
  shop.item_count = 1000;
  shop.items_per_page = 1000;
  const auto all = market::ItemsOnPage(shop, 1);
  market::ResultPage page{
      .shop_name = "shop", .items_found = 1000, .page = 1, .page_total = 1, .items = {}};
  std::string text;
  // The page is rendered again after each added item and stops once the markup reaches 100 KB; if
  // 1000 items never reach it, all of them are used.
  for (const auto& item : all) {
    page.items.push_back(item);
    text = market::ResultPageMarkup(layout, page);
    if (text.size() >= std::size_t{100} * 1024) break;
  }
  std::size_t items = 0;
  for (auto _ : state) {
    // The timed work is cutting the item region and then recognising its layout.
    const collect::PageItems found = collect::ItemsOfRegion(collect::ScanRegion(text));
    items = found.items.size();
    benchmark::DoNotOptimize(found.items.data());
  }
  // The count from the last pass must equal the number of items placed in the markup.
  if (items != page.items.size()) state.SkipWithError("the page's items were not all found");
  state.SetLabel(std::string(market::LayoutName(layout)));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ScanPage)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
