// Reading the items a large saved page names: 10,000 item links in 20 MB of
// markup, scripts and prose, in UTF-8 and in GBK.
#include <cstddef>
#include <string>

#include <benchmark/benchmark.h>

#include "collect/found_items.h"
#include "common/encoding.h"

namespace {

constexpr int kItems = 10000;
constexpr std::size_t kPageBytes = std::size_t{20} * 1024 * 1024;

// Cards of three kinds in turn (an HTML card, a JSON record with an escaped
// address, a link in prose), each padded with text that names no item, so
// that the page is 20 MB with 10,000 items in either encoding.
std::string LargePage(bool gbk) {
  const auto encoded = [gbk](const std::string& utf8) {
    return gbk ? common::Utf8ToGbk(utf8) : utf8;
  };
  std::string page = encoded(std::string("<html><head><meta charset=\"") + (gbk ? "gbk" : "utf-8") +
                             "\"><title>店铺</title></head><body>\n");
  const std::size_t padding = (kPageBytes - page.size()) / kItems;
  const std::string filler = encoded(
      "<p class=\"desc\">宝贝描述 {颜色: \"红\"} 详情见 https://example.com/item.htm?id=5 "
      "与 item.jd.com/123.html &amp; 其他文字。</p>\n");
  for (int k = 0; k < kItems; ++k) {
    const std::string id = std::to_string(600000000000 + k);
    const std::size_t start = page.size();
    switch (k % 3) {
      case 0:
        page += encoded(
            "<div class=\"item\"><a href=\"//item.taobao.com/item.htm?spm=a1z10&amp;id=" + id +
            "\">新款 <b>羊毛</b> 大衣 &amp; 围巾 " + id + "</a><span>&yen;299.00</span></div>\n");
        break;
      case 1:
        page += encoded("<script>g({\"nid\":\"" + id + "\",\"raw_title\":\"连衣裙 \\u5973 " + id +
                        "\",\"view_price\":\"128.00\",\"detail_url\":\"https:\\/\\/"
                        "detail.tmall.com\\/item.htm?id=" +
                        id + "\"});</script>\n");
        break;
      default:
        page += encoded("<p>看看 https://item.taobao.com/item.htm?id=" + id + " 这件。</p>\n");
        break;
    }
    while (page.size() - start + filler.size() <= padding) page += filler;
    page.append(padding - (page.size() - start), ' ');
  }
  return page;
}

void BM_FindItems(benchmark::State& state) {
  const bool gbk = state.range(0) != 0;
  const std::string page = LargePage(gbk);
  const collect::MarketHosts hosts = {"item.taobao.com", "detail.tmall.com"};
  std::size_t items = 0;
  for (auto _ : state) {
    const auto found = collect::FindItems(page, hosts);
    items = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  if (items != kItems) state.SkipWithError("the page's items were not all found");
  state.SetLabel(gbk ? "GBK" : "UTF-8");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
  state.counters["items"] = static_cast<double>(items);
  state.counters["megabytes"] = static_cast<double>(page.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_FindItems)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
