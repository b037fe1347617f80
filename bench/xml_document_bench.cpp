#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "common/encoding.h"
#include "parse/xml_document.h"

namespace {

void Append(std::string& text, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) text += piece;
}

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
constexpr std::string_view kTrailer = "<!--top011023105124.center.na61-->\n";

// One paragraph of an item description as the service sends it: HTML with its
// markup entity-encoded, Chinese prose, full-width punctuation and an entity
// strict parsers reject.
std::string DescriptionParagraph(int i) {
  const std::string n = std::to_string(i);
  std::string html;
  Append(html, {"&lt;p style=&quot;text-align:center;&quot;&gt;&lt;img align=&quot;absmiddle&quot; "
                "src=&quot;http://img0",
                n.substr(n.size() - 1), ".taobaocdn.com/imgextra/i1/12345678/T2desc", n,
                "_!!12345678.jpg&quot; width=&quot;750&quot;&gt;&lt;/p&gt;&lt;p&gt;"
                "【产品详情】纯棉面料，柔软透气，水洗不变形；适合春夏季节穿着。"
                "洗涤温度 &le; 40℃，请勿漂白 &amp;nbsp;（第",
                n, "段）&lt;/p&gt;\n"});
  return html;
}

std::string Sku(int i, std::string_view padding) {
  const std::string n = std::to_string(i);
  std::string sku;
  Append(sku, {"<sku><price>", std::to_string(89 + i % 40),
               ".00</price><properties>1627207:", std::to_string(28320 + i),
               ";20509:28314</properties><properties_name>1627207:", std::to_string(28320 + i),
               ":颜色分类:款式", n, ";20509:28314:尺码:XL", padding, "</properties_name><quantity>",
               std::to_string(i % 50), "</quantity></sku>\n"});
  return sku;
}

// A full item answer of about 200 KB: description, skus, main and
// sales-attribute images, properties.
const std::string& ItemAnswer() {
  static const std::string answer = [] {
    std::string xml(kDeclaration);
    xml += "<item_get_response><item><approve_status>onsale</approve_status><cid>50000436</cid>";
    xml += "<desc>";
    for (int i = 0; xml.size() < 180'000; ++i) xml += DescriptionParagraph(i);
    xml += "</desc><item_imgs>";
    for (int i = 0; i < 5; ++i) {
      Append(xml, {"<item_img><id>", std::to_string(i), "</id><position>", std::to_string(i),
                   "</position><url>http://img01.taobaocdn.com/bao/uploaded/i1/T1main",
                   std::to_string(i), ".jpg</url></item_img>"});
    }
    xml += "</item_imgs><num>100</num><price>89.00</price><prop_imgs>";
    for (int i = 0; i < 20; ++i) {
      Append(xml, {"<prop_img><id>", std::to_string(i),
                   "</id><properties>1627207:", std::to_string(28320 + i),
                   "</properties><url>http://img02.taobaocdn.com/bao/uploaded/i2/T1prop",
                   std::to_string(i), ".jpg</url></prop_img>"});
    }
    xml += "</prop_imgs><props>20000:3275069;1627207:28320</props><skus>";
    for (int i = 0; i < 60; ++i) xml += Sku(i, "");
    xml += "</skus><title>2015新款 纯棉T恤【包邮】</title></item></item_get_response>\n";
    xml += kTrailer;
    return xml;
  }();
  return answer;
}

// 5 MB in 20,000 elements: 4,000 skus of five elements each.
const std::string& LargeAnswer() {
  static const std::string answer = [] {
    constexpr int kSkus = 4000;
    std::string padding;
    while (padding.size() < 1'040) padding += ";尺码说明:加大码";
    std::string xml(kDeclaration);
    xml += "<item_get_response><item><skus>\n";
    for (int i = 0; i < kSkus; ++i) xml += Sku(i, padding);
    xml += "</skus></item></item_get_response>\n";
    xml += kTrailer;
    return xml;
  }();
  return answer;
}

// The same answer declared gb2312 and in GBK: the parse alone, without the
// conversion from UTF-8.
std::string AsGbk(const std::string& utf8) {
  std::string declared = utf8;
  const std::string_view utf8_name = "encoding=\"utf-8\"";
  declared.replace(declared.find(utf8_name), utf8_name.size(), "encoding=\"gb2312\"");
  return common::Utf8ToGbk(declared);
}

const std::string& GbkItemAnswer() {
  static const std::string answer = AsGbk(ItemAnswer());
  return answer;
}

const std::string& GbkLargeAnswer() {
  static const std::string answer = AsGbk(LargeAnswer());
  return answer;
}

void ReportBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
  state.counters["KB"] = static_cast<double>(bytes) / 1024.0;
}

void BM_XmlDocumentLoad(benchmark::State& state, const std::string& (*answer)()) {
  const std::string& xml = answer();
  parse::XmlDocument document;
  if (!document.Load(xml) || document.CountAt("item_get_response/item/skus").count == 0) {
    state.SkipWithError("the answer did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(document.Load(xml));
  ReportBytes(state, xml.size());
}

// The reference: pugixml parsing the same bytes (no conversion to GBK).
void BM_PugixmlLoad(benchmark::State& state, const std::string& (*answer)()) {
  const std::string& xml = answer();
  pugi::xml_document document;
  for (auto _ : state) {
    benchmark::DoNotOptimize(document.load_buffer(xml.data(), xml.size()).status);
  }
  ReportBytes(state, xml.size());
}

BENCHMARK_CAPTURE(BM_XmlDocumentLoad, item_200k, &ItemAnswer);
BENCHMARK_CAPTURE(BM_PugixmlLoad, item_200k, &ItemAnswer);
BENCHMARK_CAPTURE(BM_XmlDocumentLoad, answer_5m, &LargeAnswer);
BENCHMARK_CAPTURE(BM_PugixmlLoad, answer_5m, &LargeAnswer);
BENCHMARK_CAPTURE(BM_XmlDocumentLoad, item_200k_gbk, &GbkItemAnswer);
BENCHMARK_CAPTURE(BM_XmlDocumentLoad, answer_5m_gbk, &GbkLargeAnswer);

}  // namespace
