// "浏览器采集" on pages shown from memory: how the page's cards, links and
// pager are read, and what 采集所有页 does with a pager. The session against
// the sample market is in browser_session_test.cpp.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWebEngineView>

#include "browser_waits.h"
#include "common/encoding.h"
#include "gui/browser_collect_window.h"
#include "gui/rendered_page.h"
#include "list_rows.h"
#include "main_window_fixture.h"

namespace gui {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The marketplace hosts that item links must be on; the fixture gives them to the window and the
// parser test gives them to RenderedPageOf, so a link to shop.example never counts.
const collect::MarketHosts kHosts{"item.taobao.com", "detail.tmall.com", "login.taobao.com"};

class BrowserCollectTest : public MainWindowTest {
 protected:
  // The three hosts go into endpoints_ before Reopen is called, so the reopened window judges
  // links by kHosts.
  BrowserCollectTest() {
    endpoints_.item_host = kHosts.item_host;
    endpoints_.mall_host = kHosts.mall_host;
    endpoints_.login_host = kHosts.login_host;
    Reopen();
  }

  // Each test begins with the browser window that "浏览器采集" opens, found by its object name; the
  // asserts stop the test before a missing or hidden window is used.
  void SetUp() override {
    Click("浏览器采集");
    browser_ = window_->findChild<BrowserCollectWindow*>(Text("BrowserCollectWindow"));
    ASSERT_NE(browser_, nullptr);
    ASSERT_TRUE(browser_->isVisible());
  }

  // Shows a page of these body elements, as if from a shop's address.
  bool ShowBody(const std::string& body) {
    // The title 店铺 is what the pager test reads back when no control was clicked, and the base
    // address puts the page on shop.example, a host outside kHosts.
    return ShowHtml(browser_->View(),
                    Text("<html><head><meta charset=\"utf-8\"><title>店铺</title></head><body>") +
                        QString::fromStdString(body) + Text("</body></html>"),
                    QUrl(QStringLiteral("https://shop.example/list.htm")));
  }

  // The status line once the pressed action has ended, since PressInBrowser waits for "取消" to go
  // off.
  QString Press(const char* button) { return PressInBrowser(*browser_, button); }

  std::vector<ListRow> Rows() { return ListRows(Find<QTreeWidget>("超级列表框1")); }

  BrowserCollectWindow* browser_ = nullptr;
};

// Shops lay their cards out in many ways; each card gives its title and
// price, and only links to item pages of the marketplace's hosts count.
TEST_F(BrowserCollectTest, ReadsEachCardsTitleAndPriceWhateverItsLayout) {
  // Of the nine links, four items are expected: links to shop.example, an ID with a letter and a
  // list.htm path are dropped, and later links to 101 add no second row. Titles lose their line
  // break ("连衣裙 A款"), prices lose ¥ and ￥, "面议" gives an empty price, and the stored address keeps
  // only the ID on https, dropping ns and spm.
  ASSERT_TRUE(ShowBody(R"(
    <div class="item">
      <a href="//item.taobao.com/item.htm?id=101"><img alt="图片" src="data:,"></a>
      <a class="title" href="//item.taobao.com/item.htm?id=101&amp;ns=1">连衣裙
         A款</a>
      <div class="price">¥ 59.00</div>
    </div>
    <div class="item">
      <a href="https://detail.tmall.com/item.htm?spm=x&amp;id=102">
        <span class="item-title">T恤</span><em class="c-price">28.5</em></a>
    </div>
    <ul><li><a href="https://item.taobao.com/item.htm?id=103">裤子</a> <span>￥120</span></li></ul>
    <div class="item"><a href="https://item.taobao.com/item.htm?id=104">围巾</a>
      <span class="price">面议</span></div>
    <a href="https://shop.example/item.htm?id=105">别家的</a>
    <a href="https://item.taobao.com/item.htm?id=10x6">坏的</a>
    <a href="https://item.taobao.com/list.htm?id=107">列表</a>
    <a href="https://item.taobao.com/item.htm?id=101">又一次</a>)"));
  EXPECT_EQ(Press("采集本页"), Text("本页找到 4 个宝贝，添加了 4 个"));
  EXPECT_THAT(
      Rows(),
      ElementsAre(ListRow{"连衣裙 A款", "59.00", "https://item.taobao.com/item.htm?id=101", "101"},
                  ListRow{"T恤", "28.5", "https://detail.tmall.com/item.htm?id=102", "102"},
                  ListRow{"裤子", "120", "https://item.taobao.com/item.htm?id=103", "103"},
                  ListRow{"围巾", "", "https://item.taobao.com/item.htm?id=104", "104"}));
}

TEST_F(BrowserCollectTest, APageWithoutItemsAddsNothing) {
  ASSERT_TRUE(ShowBody("<p>本店暂无宝贝</p>"));
  EXPECT_EQ(Press("采集本页"), Text("本页没有找到宝贝"));
  EXPECT_THAT(Rows(), IsEmpty());
}

// As "导入列表" is: a run holds the list.
TEST_F(BrowserCollectTest, NothingIsAddedWhileARunHoldsTheList) {
  ASSERT_TRUE(ShowBody(R"(<a href="https://item.taobao.com/item.htm?id=101">裙子</a>)"));
  // Disabling "添加到列表1" is what a package run does to the list; the collect is refused and says so
  // in its status.
  Find<QWidget>("添加到列表1").setEnabled(false);
  EXPECT_EQ(Press("采集本页"), Text("正在生成数据包，生成结束后再采集"));
  EXPECT_THAT(Rows(), IsEmpty());
}

// Each page's control sets the title to "turned" when clicked, so the title afterwards tells
// whether the collector clicked it. A disabled button or a link with class disabled counts as the
// last page, and a link whose text only begins with 下一页 is not taken for a pager.
TEST_F(BrowserCollectTest, NextPageClicksThePagersControl) {
  const struct {
    const char* name;
    const char* body;
    const char* status;
    bool clicked;
  } kPagers[] = {
      {"a link marked next", R"(<a rel="next" href="#" onclick="document.title='turned'">›</a>)",
       "已点击下一页", true},
      {"a button that says so", R"(<button onclick="document.title='turned'"> 下一页 </button>)",
       "已点击下一页", true},
      {"a link that says so, with an arrow",
       R"(<span><a href="#" onclick="document.title='turned'">下一页 &gt;</a></span>)",
       "已点击下一页", true},
      {"a disabled button", R"(<button disabled onclick="document.title='turned'">下一页</button>)",
       "已是最后一页", false},
      {"a link marked disabled",
       R"(<a class="next disabled" href="#" onclick="document.title='turned'">下一页</a>)",
       "已是最后一页", false},
      {"no pager", R"(<a href="#" onclick="document.title='turned'">下一页的宝贝</a>)",
       "本页没有下一页", false},
  };
  for (const auto& pager : kPagers) {
    SCOPED_TRACE(pager.name);
    // Each case loads a fresh page, which puts the title back to 店铺 before the press.
    ASSERT_TRUE(ShowBody(pager.body));
    EXPECT_EQ(Press("下一页"), Text(pager.status));
    EXPECT_EQ(AnswerOf(browser_->View(), QStringLiteral("document.title")).toString(),
              pager.clicked ? QStringLiteral("turned") : Text("店铺"));
  }
}

// A pager that fills the list by script, a card at a time, and shows an item of
// the first page again on the second.
constexpr char kScriptPager[] = R"(
  <div id="items"></div>
  <button id="next">下一页</button>
  <script>
    var pages = [[['201', '裙子'], ['202', '帽子']], [['202', '帽子'], ['203', '鞋子'], ['204', '袜子']]];
    var shown = 0;
    function card(item) {
      var box = document.createElement('div');
      box.innerHTML = '<a href="https://item.taobao.com/item.htm?id=' + item[0] + '">' + item[1] +
                      '</a><span class="price">¥10.00</span>';
      document.getElementById('items').appendChild(box);
    }
    function show(page) {
      document.getElementById('items').innerHTML = '';
      pages[page].forEach(function (item, n) { setTimeout(function () { card(item); }, 100 * n); });
      document.getElementById('next').disabled = page + 1 === pages.length;
    }
    document.getElementById('next').onclick = function () { show(++shown); };
    show(0);
  </script>)";

// The script adds cards 100 ms apart and disables 下一页 on page 2, which ends the run after two
// pages; 202 shows on both, so five cards give four rows, in the order first seen.
TEST_F(BrowserCollectTest, CollectsEveryPageOfAScriptPagerOnceEach) {
  ASSERT_TRUE(ShowBody(kScriptPager));
  // The first page's two cards are awaited first, since the script builds them after the load has
  // finished.
  ASSERT_TRUE(AwaitAnswer(browser_->View(),
                          QStringLiteral("document.querySelectorAll('#items a').length"), 2));
  EXPECT_EQ(Press("采集所有页"), Text("采集完成：共 2 页，添加了 4 个宝贝"));
  std::vector<std::string> ids;
  for (const ListRow& row : Rows()) ids.push_back(row[3]);
  EXPECT_THAT(ids, ElementsAre("201", "202", "203", "204"));
}

// A next page that never shows other items ends the run, after a bound.
TEST_F(BrowserCollectTest, APagerThatShowsNothingNewEndsCollectingAllPages) {
  // The button has no handler, so pressing it leaves the one card in place; the run gives up after
  // 15 seconds with that page's single item.
  ASSERT_TRUE(ShowBody(R"(<a href="https://item.taobao.com/item.htm?id=301">裙子</a>
                          <button>下一页</button>)"));
  EXPECT_EQ(Press("采集所有页"),
            Text("下一页在 15 秒内没有显示新的宝贝，已停止：共 1 页，添加了 1 个宝贝"));
  EXPECT_EQ(Rows().size(), 1u);
}

// What the page's script answers is the page's: only digits-only IDs of item
// addresses count, titles become one line of GBK, prices only amounts.
TEST(RenderedPageTest, TakesFromTheAnswerOnlyWhatChecksOut) {
  const auto link = [](const char* href, const char* title, const char* price) {
    return QJsonObject{{QStringLiteral("href"), Text(href)},
                       {QStringLiteral("title"), Text(title)},
                       {QStringLiteral("price"), Text(price)}};
  };
  // Of the seven links, three items remain: the host that only begins with item.taobao.com, the
  // javascript: address and the ID 16abc are dropped. ID 11 keeps its first place but takes the
  // later link's title and price. 12's control character, line break and tab go and its spaces run
  // together, while "1,299.00" and "12.345" are not taken as amounts, leaving empty prices.
  const QJsonObject answer{
      {QStringLiteral("html"), Text("<html><body>店</body></html>")},
      {QStringLiteral("ids"), QStringLiteral("1,2")},
      {QStringLiteral("links"),
       QJsonArray{
           link("https://item.taobao.com/item.htm?id=11", "", ""),
           link("https://item.taobao.com/item.htm?id=12", "\x01第一行\n\t第二行  ", "1,299.00"),
           link("https://item.taobao.com/item.htm?id=11", "后来的名字", "8.80"),
           link("https://detail.tmall.com/item.htm?id=13", "天猫", "12.345"),
           link("https://item.taobao.com.evil.example/item.htm?id=14", "假的", "1.00"),
           link("javascript:alert(1)//item.taobao.com/item.htm?id=15", "脚本", "1.00"),
           link("https://item.taobao.com/item.htm?id=16abc", "坏的", "1.00"),
       }}};
  const RenderedPage page = RenderedPageOf(
      QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)), kHosts);
  // The page's HTML is kept, converted from UTF-8 to GBK.
  EXPECT_EQ(page.html, common::Utf8ToGbk("<html><body>店</body></html>"));
  EXPECT_EQ(page.ids, QStringLiteral("1,2"));
  using collect::FoundItem;
  // Only the detail.tmall.com item has its last field true.
  EXPECT_THAT(page.items,
              ElementsAre(FoundItem{"11", common::Utf8ToGbk("后来的名字"), "8.80", false},
                          FoundItem{"12", common::Utf8ToGbk("第一行 第二行"), "", false},
                          FoundItem{"13", common::Utf8ToGbk("天猫"), "", true}));
  // An answer that is not JSON gives a page with no items.
  EXPECT_THAT(RenderedPageOf(QStringLiteral("not json"), kHosts).items, IsEmpty());
}

}  // namespace
}  // namespace gui
