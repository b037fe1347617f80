/*
 * Measures GBK-aware text helpers (finding text, replacing every occurrence and taking text
 * between two markers) on one shared result page of about 1 MB in GBK. The page is built once from
 * UTF-8 and converted, and every benchmark reports throughput as iterations times page size.
 */
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "common/encoding.h"
#include "common/gbk_text.h"

using namespace common::literals;

namespace {

// About 1 MB of a shop result page in GBK: item links, Chinese names and
// prices, with the page indicator only at the very end so that searches for
// it cross the whole text.
const std::string& ResultPage() {
  // The static lambda builds the page only on the first call; later benchmarks reuse it, and the
  // build happens before any timed loop.
  static const std::string page = [] {
    std::string utf8 = "<html><head><title>店铺宝贝列表</title></head><body>\r\n";
    // The loop stops at 1.3 million UTF-8 bytes; Chinese characters take three bytes in UTF-8 but
    // two in GBK, which brings the converted page to about 1 MB.
    for (int i = 0; utf8.size() < 1'300'000; ++i) {
      // Stepping by 7919 gives each card a distinct id.
      const std::string id = std::to_string(520000000 + i * 7919);
      const std::string price = std::to_string(i % 500 + 9);
      const std::string sold = std::to_string(i % 97);
      for (std::string_view piece : std::initializer_list<std::string_view>{
               "<dl class=\"item\" data-id=\"", id,
               "\"><dt class=\"photo\"><a href=\"http://item.taobao.com/item.htm?id=", id,
               "\" target=\"_blank\"><img alt=\"2015夏季新款女装韩版修身显瘦连衣裙 ", id,
               "\" src=\"http://img.example.test/", id,
               ".jpg_160x160.jpg\"></a></dt><dd class=\"detail\">",
               "<a class=\"item-name\">宝贝名称：夏季新款（包邮）", id,
               "号</a><div class=\"cprice-area\"><span class=\"c-price\">", price,
               ".00</span></div><div class=\"sale-area\">已售：<span class=\"sale-num\">", sold,
               "</span>件</div></dd></dl>\r\n"}) {
        utf8 += piece;
      }
    }
    // The indicator comes only after every card, so each search reads the whole page before it
    // finds it.
    utf8 += "<span class=\"page-info\">1/12</span>共搜索到<span>480</span>个符合条件的商品。";
    utf8 += "</body></html>\r\n";
    return common::Utf8ToGbk(utf8);
  }();
  return page;
}

// Both values are widened to 64 bits before the multiplication so that large iteration counts
// cannot overflow.
void ReportBytes(benchmark::State& state, std::size_t bytes_per_iteration) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes_per_iteration));
}

void BM_FindTextAscii(benchmark::State& state) {
  const std::string& page = ResultPage();
  for (auto _ : state) benchmark::DoNotOptimize(common::FindText(page, "class=\"page-info\""));
  ReportBytes(state, page.size());
}
BENCHMARK(BM_FindTextAscii);

// A Chinese needle whose lead byte is common in the text: many candidates,
// each checked against the character boundaries.
void BM_FindTextChinese(benchmark::State& state) {
  const std::string& page = ResultPage();
  // The _gbk literal gives the needle in the page's encoding.
  const std::string needle = "共搜索到"_gbk;
  for (auto _ : state) benchmark::DoNotOptimize(common::FindText(page, needle));
  ReportBytes(state, page.size());
}
BENCHMARK(BM_FindTextChinese);

void BM_ReplaceAll(benchmark::State& state) {
  const std::string& page = ResultPage();
  const std::string from = "夏季新款"_gbk;
  const std::string to = "新品"_gbk;
  // A new replaced string is built on each pass, so its allocation is part of the timing.
  for (auto _ : state) benchmark::DoNotOptimize(common::ReplaceAll(page, from, to));
  ReportBytes(state, page.size());
}
BENCHMARK(BM_ReplaceAll);

void BM_TextBetween(benchmark::State& state) {
  const std::string& page = ResultPage();
  const std::string start = "<SPAN class=#引号page-info#引号>"_gbk;
  for (auto _ : state) benchmark::DoNotOptimize(common::TextBetween(page, start, "</span>"));
  ReportBytes(state, page.size());
}
BENCHMARK(BM_TextBetween);

}  // namespace
