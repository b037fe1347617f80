// Items read from saved pages, JSON answers and texts: every form an item is
// named in, the charsets, and inputs meant to do harm.
#include "collect/found_items.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "common/encoding.h"

namespace collect {
namespace {

using testing::ElementsAreArray;
using testing::IsEmpty;

const MarketHosts kHosts = {"127.0.0.1:8080", "https://127.0.0.1:8081"};

}  // namespace

// Declared in namespace collect, outside the anonymous one, so googletest's argument-dependent
// lookup finds it. Failures then show the title as UTF-8 rather than raw GBK bytes.
void PrintTo(const FoundItem& item, std::ostream* out) {
  *out << "{" << item.id << ", \"" << common::GbkToUtf8(item.title) << "\", \"" << item.price
       << "\"" << (item.mall ? ", mall" : "") << "}";
}

namespace {

// An item as the test writes it: the title in UTF-8.
struct Expected {
  // Only the id is required: {"11"} means id 11 with an empty title and price, not a mall item.
  std::string id;
  std::string title = {};
  std::string price = {};
  bool mall = false;
};

// FindItems returns GBK titles, so expected items are converted here. Order is kept because the
// matchers compare element by element.
std::vector<FoundItem> Gbk(const std::vector<Expected>& items) {
  std::vector<FoundItem> found;
  for (const auto& item : items) {
    found.push_back({item.id, common::Utf8ToGbk(item.title), item.price, item.mall});
  }
  return found;
}

struct Case {
  const char* name;
  std::string input;  // UTF-8
  std::vector<Expected> items;
};

// Built once on first call. Each case lists every item expected, in order, and other hosts,
// near-miss parameters and paths yield nothing. For example, among ten lookalike links only id=33
// passes: spm_id, itemid, trailing letters, item.html, extra path segments, id after # and a
// negative id all fail.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"links in prose, other hosts' links left out",
       "看看 https://item.taobao.com/item.htm?id=11 和 "
       "HTTP://Detail.Tmall.com/item.htm?spm=a.b&id=12&skuId=3，还有 "
       "https://example.com/item.htm?id=5 https://item.jd.com/123.html 与 "
       "//item.taobao.com/item.htm?foo=1&id=13#reviews 以及 item.taobao.com/item.htm?id=14。",
       {{"11"}, {"12", "", "", true}, {"13"}, {"14"}}},
      {"the configured hosts, with their ports, in any scheme",
       "http://127.0.0.1:8080/item.htm?id=21 https://127.0.0.1:8081/item.htm?id=22 "
       "http://127.0.0.1:9999/item.htm?id=23 //127.0.0.1:8080/item.htm?id=24",
       {{"21"}, {"22", "", "", true}, {"24"}}},
      {"lookalikes of an id parameter, a host or a path",
       "https://item.taobao.com/item.htm?spm_id=31&itemid=32 "
       "https://item.taobao.com/item.htm?spm_id=31&id=33 "
       "https://item.taobao.com/item.htm?id=34abc https://item.taobao.com/item.html?id=35 "
       "https://xitem.taobao.com/item.htm?id=36 https://example.com/item.taobao.com/item.htm?id=37 "
       "https://item.taobao.com.example.com/item.htm?id=38 "
       "https://item.taobao.com/x/item.htm?id=39 "
       "https://item.taobao.com/item.htm#id=30 https://item.taobao.com/item.htm?id=-1",
       {{"33"}}},
      {"a JSON answer with escaped addresses",
       R"({"list":[{"url":"https:\/\/item.taobao.com\/item.htm?id=41"},)"
       R"({"url":"\/\/detail.tmall.com\/item.htm?spm=1\u0026id=42"},)"
       R"({"url":"https:\u002F\u002Fitem.taobao.com\u002Fitem.htm?x=1\u0026id=43"},)"
       R"({"url":"https:\u002f\u002fitem.taobao.com\u002fitem.htm?id=44\u0026x=1"}]})",
       {{"41"}, {"42", "", "", true}, {"43"}, {"44"}}},
      {"a JSON search answer's records, their titles and prices",
       R"({"mods":{"itemlist":{"data":{"auctions":[)"
       R"({"nid":"51","raw_title":"连衣裙 \u5973 夏","title":"<span class=H>连衣裙</span>女",)"
       R"("view_price":"128.00","reserve_price":"200.00",)"
       R"("detail_url":"//detail.tmall.com/item.htm?id=51"},)"
       R"({"nid" : "52", "title" : "T恤 {新款} &amp; \"包邮\"", "price":"10.00",)"
       R"( "view_price": "9.90", "shop": {"title": "店铺"}},)"
       R"({"itemId":"53","title":"\ud83d\ude00 笑脸"},{"item_id":54,"price":12.5},)"
       R"({"shop":{"title":"只有店铺"},"nid":"abc"}]}}}})",
       {{"51", "连衣裙 女 夏", "128.00", true},
        {"52", "T恤 {新款} & \"包邮\"", "9.90"},
        {"53", "? 笑脸"},
        {"54", "", "12.5"}}},
      {"HTML cards: escaped links, link text with tags and references",
       R"(<div class="item"><a href="https://item.taobao.com/item.htm?spm=x&amp;id=61">)"
       R"(<img src="a.jpg"></a><A class="title" HREF='//item.taobao.com/item.htm?spm=x&amp;id=61'>)"
       "\n  新款 <b>羊毛</b>\n 大衣 &amp; 围巾 &#x4e2d;&#22269;&nbsp;&lt;热卖&gt; &copy;</A>"
       R"(<span class="price">&yen;299.00</span></div>)"
       R"(<div class="item"><a href=//detail.tmall.com/item.htm?id=62 target=_blank>)"
       R"(<!-- a <b> comment -->天猫 款</a></div>)"
       R"(<a href="https://example.com/item.htm?id=63">别家</a>)"
       R"(<a title="图片 &amp; 标题" href="//item.taobao.com/item.htm?id=64"><img src="b.jpg"></a>)",
       {{"61", "新款 羊毛 大衣 & 围巾 中国 <热卖> ©"},
        {"62", "天猫 款", "", true},
        {"64", "图片 & 标题"}}},
      {"HTML inside a JSON string",
       R"({"html":"<div><a class=\"t\" href=\"\/\/item.taobao.com\/item.htm?id=65\">)"
       R"(\u5e3d\u5b50 <span>\/ 冬<\/span><\/a><\/div>"})",
       {{"65", "帽子 / 冬"}}},
      {"each item once, in the order of first mention",
       "https://item.taobao.com/item.htm?id=72 https://item.taobao.com/item.htm?id=71 "
       "https://detail.tmall.com/item.htm?id=72 https://item.taobao.com/item.htm?id=73 "
       R"({"nid":"71","title":"后来的标题","view_price":"5.00"})"
       R"({"nid":"73","title":"后来的标题2"})"
       R"(<a href="https://item.taobao.com/item.htm?id=73">不替换</a>)",
       {{"72"}, {"71", "后来的标题", "5.00"}, {"73", "后来的标题2"}}},
      {"a record's ID before its address takes the address's host",
       R"([{"nid":"75","title":"天猫宝贝","detail_url":"https://detail.tmall.com/item.htm?id=75"}])",
       {{"75", "天猫宝贝", "", true}}},
  };
  return cases;
}

// ElementsAreArray demands the exact items in the exact order, so an extra, missing or reordered
// item fails the case.
TEST(FindItemsTest, FindsEveryFormOnce) {
  for (const Case& c : Cases()) {
    EXPECT_THAT(FindItems(c.input, kHosts), ElementsAreArray(Gbk(c.items))) << c.name;
  }
}

// One body in eight encodings and declarations must give identical items. A GBK page declared as
// UTF-8 still reads correctly, so the declaration alone does not decide. A UTF-8 page whose last
// character is cut short is still read as UTF-8.
TEST(FindItemsTest, ReadsAPageInGbkAsItsUtf8Twin) {
  const std::string body =
      R"(<a href="//item.taobao.com/item.htm?id=81">羊绒 围巾 “限量”</a>)"
      R"(<script>var g = {"nid":"82","raw_title":"连衣裙·夏","view_price":"99.00"};</script>)";
  const std::vector<FoundItem> expected =
      Gbk({{"81", "羊绒 围巾 “限量”"}, {"82", "连衣裙·夏", "99.00"}});
  const struct {
    const char* name;
    std::string bytes;
  } pages[] = {
      {"UTF-8, declared", "<meta charset=\"utf-8\">" + body},
      {"UTF-8, undeclared", body},
      {"GBK, <meta charset>", common::Utf8ToGbk("<meta charset=\"gbk\">" + body)},
      {"gb2312 in http-equiv",
       common::Utf8ToGbk("<META http-equiv=\"Content-Type\" content=\"text/html; "
                         "charset=GB2312\">" +
                         body)},
      {"gb18030, unquoted", common::Utf8ToGbk("<meta charset=gb18030>" + body)},
      {"GBK, undeclared", common::Utf8ToGbk(body)},
      {"GBK, declared UTF-8", common::Utf8ToGbk("<meta charset=\"utf-8\">" + body)},
      {"UTF-8, its last character cut off", body + "\xe4\xb8"},
  };
  for (const auto& page : pages) {
    EXPECT_THAT(FindItems(page.bytes, kHosts), ElementsAreArray(expected)) << page.name;
  }
}

// Each character with no GBK form becomes one '?': the emoji reference, the zero reference and the
// Hangul syllable.
TEST(FindItemsTest, CharactersGbkLacksBecomeQuestionMarks) {
  const auto items = FindItems(
      R"(<a href="https://item.taobao.com/item.htm?id=91">杯子 &#x1F600; &#0; 한</a>)", kHosts);
  EXPECT_THAT(items, ElementsAreArray(Gbk({{"91", "杯子 ? ? ?"}})));
}

// Each input must end and give exactly the listed items. A 5000-digit or 21-digit id is dropped
// while 20 digits pass, an unended string runs to the end of input, 100000 unmatched braces are
// survived, and cut-off escapes are kept as literal text.
TEST(FindItemsTest, HostileInputsDoNoHarm) {
  // Far more digits than any accepted id, in both a link and a JSON record.
  const std::string digits(5000, '9');
  const struct {
    const char* name;
    std::string input;
    std::vector<Expected> items;
  } cases[] = {
      {"a huge run of digits",
       "https://item.taobao.com/item.htm?id=" + digits + " {\"nid\":\"" + digits + "\"}",
       {}},
      {"21 digits and 20",
       "https://item.taobao.com/item.htm?id=123456789012345678901 "
       "https://item.taobao.com/item.htm?id=12345678901234567890",
       {{"12345678901234567890"}}},
      {"an unended string", "{\"nid\":\"92\",\"title\":\"没有结尾", {{"92", "没有结尾"}}},
      {"braces nested past any depth",
       std::string(100000, '{') + "\"nid\":\"93\"" + std::string(50, '}'),
       {{"93"}}},
      {"closing braces without openers", std::string(1000, '}') + "\"nid\":\"94\"", {{"94"}}},
      {"an unended link tag", "<a href=\"https://item.taobao.com/item.htm?id=95", {{"95"}}},
      {"an unended link",
       "<a href=\"https://item.taobao.com/item.htm?id=96\">标题<b",
       {{"96", "标题"}}},
      {"references out of range",
       "<a href=\"https://item.taobao.com/item.htm?id=97\">&#99999999999;&#xD800;</a>",
       {{"97", "??"}}},
      {"escapes cut off", "{\"nid\":\"98\",\"title\":\"a\\u12\"} https:\\u002", {{"98", "a\\u12"}}},
      {"nothing but anchors", std::string(2000, 'x') + "item.htm?item.htm?id=1item.htm", {}},
      {"zero bytes", std::string("\0item.taobao.com/item.htm?id=99\0", 33), {{"99"}}},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(FindItems(c.input, kHosts), ElementsAreArray(Gbk(c.items))) << c.name;
  }
}

// Random soups of the pieces the reader looks for: whatever it makes of them,
// every item it gives has an ID of digits alone, once.
TEST(FindItemsTest, SoupsOfItsOwnPiecesGiveWellFormedItems) {
  // Fragments of links, escapes, hosts, JSON keys and tags, plus raw multibyte sequences, a lone
  // 0xff, a NUL and a charset declaration. Random joins of these reach odd mixes that hand-written
  // cases miss.
  const std::vector<std::string> pieces = {"item.htm",
                                           "?",
                                           "&",
                                           "&amp;",
                                           "id=",
                                           "spm_id=",
                                           "123",
                                           "4567890123456789012345",
                                           "//",
                                           "/",
                                           "\\/",
                                           "\\u002F",
                                           "\\u0026",
                                           "&#47;",
                                           "https:",
                                           "item.taobao.com",
                                           "detail.tmall.com",
                                           "127.0.0.1:8080",
                                           "{",
                                           "}",
                                           "\"",
                                           "\\",
                                           "\"nid\":",
                                           "\"itemId\":",
                                           "\"title\":",
                                           "\"price\":",
                                           "<a href=\"",
                                           "<a ",
                                           ">",
                                           "</a>",
                                           "<\\/a>",
                                           "\\\"",
                                           "<",
                                           "&#x4e2d;",
                                           "&#",
                                           ";",
                                           " ",
                                           "\n",
                                           "\xd6\xd0",
                                           "\xe4\xb8\xad",
                                           "\xff",
                                           std::string(1, '\0'),
                                           "<meta charset=gbk>"};
  // A fixed seed makes every run draw the same soups, so a failure repeats exactly.
  std::mt19937 random(20150411);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  for (int soup = 0; soup < 2000; ++soup) {
    std::string text;
    // Lengths cycle through 1 to 120 pieces: soup 0 has 1 piece, soup 119 has 120, and soup 120
    // has 1 again.
    const int length = 1 + soup % 120;
    for (int k = 0; k < length; ++k) text += pieces[pick(random)];
    const auto items = FindItems(text, kHosts);
    std::set<std::string> ids;
    for (const FoundItem& item : items) {
      // The same 1 to 20 digit rule the 21-digit hostile case shows.
      EXPECT_TRUE(
          !item.id.empty() && item.id.size() <= 20 &&
          std::all_of(item.id.begin(), item.id.end(), [](char c) { return c >= '0' && c <= '9'; }))
          << item.id;
      // insert returns false for an id already seen, which flags an item given twice.
      EXPECT_TRUE(ids.insert(item.id).second) << item.id;
    }
  }
}

// Both empty input and a page with no item links must give an empty list.
TEST(FindItemsTest, NamesNoItemInTextsWithout) {
  EXPECT_THAT(FindItems("", kHosts), IsEmpty());
  EXPECT_THAT(FindItems("<html><body>没有宝贝</body></html>", kHosts), IsEmpty());
}

// The whole input must be one address: surrounding whitespace is trimmed, but any other word
// before or after gives nullopt. Schemes other than http and https, such as ftp, are refused, an
// &amp; separator is accepted, and an unconfigured port gives nullopt.
TEST(ItemIdOfAddressTest, ReadsOneAddress) {
  const struct {
    const char* address;
    std::optional<std::string> id;
  } cases[] = {
      {"https://item.taobao.com/item.htm?id=1", "1"},
      {"  http://detail.tmall.com/item.htm?spm=a&id=2&sku=3#desc\n", "2"},
      {"//item.taobao.com/item.htm?id=3", "3"},
      {"item.taobao.com/item.htm?id=4", "4"},
      {"HTTPS://127.0.0.1:8081/item.htm?id=5", "5"},
      {"http://127.0.0.1:8080/item.htm?x=1&amp;id=6", "6"},
      {"https://item.taobao.com/item.htm?spm_id=7", std::nullopt},
      {"https://item.taobao.com/item.htm?itemid=8", std::nullopt},
      {"https://example.com/item.htm?id=9", std::nullopt},
      {"ftp://item.taobao.com/item.htm?id=10", std::nullopt},
      {"see https://item.taobao.com/item.htm?id=11", std::nullopt},
      {"https://item.taobao.com/item.htm?id=12 and more", std::nullopt},
      {"https://item.taobao.com/item.htm?id=1x", std::nullopt},
      {"https://127.0.0.1:9/item.htm?id=13", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ItemIdOfAddress(c.address, kHosts), c.id) << c.address;
  }
}

}  // namespace
}  // namespace collect
