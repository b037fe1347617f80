// "添加到列表" against the sample market on 127.0.0.1: the window stays free
// while the page is fetched, and "取消" or Esc ends a wait for a stalled host.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include "common/encoding.h"
#include "gui/gbk_qstring.h"
#include "main_window_fixture.h"
#include "market/server.h"
#include "market/shop.h"
#include "market/shop_pages.h"
#include "net/cookie_jar.h"

namespace gui {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

// A bound on each wait for the window, far below a fetch's own deadline of 90 s.
constexpr int kBoundMs = 30'000;

// The toolbar's pages that choose the collection mode.
constexpr int kSinglePage = 2;
constexpr int kListPage = 3;
constexpr int kShopPage = 4;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

class AddToListTest : public MainWindowTest {
 protected:
  void SetUp() override { net::ConfigureCookieJar({}); }

  // Chooses the mode's page, types the address and presses "添加到列表".
  void Press(int mode_page, const std::string& address) {
    window_->OpenModePage(mode_page);
    Find<QLineEdit>("编辑框1").setText(QString::fromStdString(address));
    Click("添加到列表");
  }

  bool Busy() {
    return !Find<QAbstractButton>("添加到列表").isEnabled() &&
           !Find<QAbstractButton>("取消").isHidden() && window_->cursor().shape() == Qt::BusyCursor;
  }

  // The log's messages without their stamps.
  QStringList LogMessages() {
    QStringList messages;
    for (const QString& line :
         Find<QPlainTextEdit>("编辑框2").toPlainText().split(QChar(u'\n'), Qt::SkipEmptyParts)) {
      messages.push_back(line.mid(line.indexOf(Text("  "))));
    }
    return messages;
  }
};

// Item and result pages that never answer while the client waits.
class StalledMarket {
 public:
  StalledMarket() {
    for (const char* path : {"/item.htm", market::kShopSearchPath}) {
      server_.Route(path, [](const market::Request&) {
        market::Response stalled;
        stalled.stall = true;
        return stalled;
      });
    }
    EXPECT_TRUE(server_.Start());
  }

  std::string BaseUrl() const { return server_.BaseUrl(); }
  int Requests() const { return static_cast<int>(server_.Recorded().size()); }

 private:
  market::Server server_;
};

TEST_F(AddToListTest, AStalledHostLeavesTheWindowFreeUntilTheWaitIsCancelled) {
  StalledMarket stalled;
  struct Case {
    const char* name;
    int mode_page;
    std::string address;
    bool by_escape;  // else by "取消"
  };
  const Case cases[] = {
      {"single item, 取消", kSinglePage, stalled.BaseUrl() + "/item.htm?id=1", false},
      {"shop, Esc", kShopPage, stalled.BaseUrl() + "/", true},
      {"list, 取消", kListPage, stalled.BaseUrl() + "/search.htm?search=y&scid=1&x=1", false},
  };
  int requests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Press(c.mode_page, c.address);
    // The click came back with the host yet to answer.
    EXPECT_TRUE(Busy());
    // The collect reads the address box through the window, so the request
    // arrives only while the window goes on answering.
    ++requests;
    ASSERT_TRUE(QTest::qWaitFor([&] { return stalled.Requests() == requests; }, kBoundMs));
    EXPECT_TRUE(Busy());

    if (c.by_escape) {
      auto& box = Find<QLineEdit>("编辑框1");
      box.setFocus();
      QTest::keyClick(&box, Qt::Key_Escape);
    } else {
      Click("取消");
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Find<QAbstractButton>("添加到列表").isEnabled(); }, kBoundMs));
    EXPECT_TRUE(Find<QAbstractButton>("取消").isHidden());
    EXPECT_NE(window_->cursor().shape(), Qt::BusyCursor);
    ASSERT_FALSE(LogMessages().empty());
    EXPECT_EQ(LogMessages().back(), Text("  已取消添加。"));
  }
  EXPECT_EQ(LogMessages().size(), 3);
  EXPECT_EQ(Find<QTreeWidget>("超级列表框1").topLevelItemCount(), 0);
}

// A package run disables the list's buttons: a collect that ends meanwhile
// leaves "添加到列表" to the run, which enables it with the others.
TEST_F(AddToListTest, ACollectEndingDuringARunLeavesTheButtonOff) {
  StalledMarket stalled;
  Press(kSinglePage, stalled.BaseUrl() + "/item.htm?id=1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return stalled.Requests() == 1; }, kBoundMs));
  Find<QAbstractButton>("添加到列表1").setEnabled(false);  // as a run starting now does
  Click("取消");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Find<QAbstractButton>("取消").isHidden(); }, kBoundMs));
  EXPECT_FALSE(Find<QAbstractButton>("添加到列表").isEnabled());
  EXPECT_NE(window_->cursor().shape(), Qt::BusyCursor);
}

// The window goes while its collect waits: the collect is stopped and joined
// with the window answering it, before anything it uses goes.
TEST_F(AddToListTest, ClosingTheWindowDuringACollectStopsIt) {
  StalledMarket stalled;
  Press(kShopPage, stalled.BaseUrl() + "/");
  ASSERT_TRUE(QTest::qWaitFor([&] { return stalled.Requests() == 1; }, kBoundMs));
  window_.reset();
}

TEST_F(AddToListTest, AShopIsCollectedOffTheWindowThreadAsBefore) {
  const market::Shop shop{.item_count = 25, .items_per_page = 10};
  market::Server server;
  market::AddShopRoutes(server, shop);
  ASSERT_TRUE(server.Start());
  Press(kShopPage, server.BaseUrl() + "/");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return window_->ScanProgressNow().page_total == 3 && !window_->ScanProgressNow().scanning &&
               Find<QAbstractButton>("添加到列表").isEnabled();
      },
      kBoundMs));
  EXPECT_EQ(
      window_->ScanProgressNow(),
      (collect::ScanProgress{.scanning = false, .page_total = 3, .pages_done = 3, .rows = 25}));

  std::vector<std::vector<QString>> expected;
  for (int page = 1; page <= 3; ++page) {
    for (const auto& item : market::ItemsOnPage(shop, page)) {
      expected.push_back({QStringFromGbk(item.name), QString::fromStdString(item.price),
                          QString::fromStdString(item.id)});
    }
  }
  std::vector<std::vector<QString>> rows;
  auto& list = Find<QTreeWidget>("超级列表框1");
  for (int row = 0; row < list.topLevelItemCount(); ++row) {
    const QTreeWidgetItem& item = *list.topLevelItem(row);
    EXPECT_TRUE(item.text(2).endsWith(Text("/item.htm?id=") + item.text(3)))
        << item.text(2).toStdString();
    rows.push_back({item.text(0), item.text(1), item.text(3)});
  }
  EXPECT_THAT(rows, UnorderedElementsAreArray(expected));
  EXPECT_EQ(Find<QLabel>("透明标签4").text(), Text("25"));

  const QStringList messages = LogMessages();
  ASSERT_GE(messages.size(), 2);
  EXPECT_THAT(messages.mid(0, 2),
              ElementsAre(Text("  共搜索到：25 个商品"),
                          Text("  宝贝页码从第 1 页到第  3  页下载，总页码数是 3 页！")));
  EXPECT_EQ(messages.filter(Text("正在读取宝贝列表")).size(), 3);
  EXPECT_EQ(messages.filter(Text("读取成功")).size(), 3);
  EXPECT_TRUE(messages.contains(Text("  宝贝下载完成 【共提取了：  25  个宝贝】")));
  EXPECT_TRUE(Find<QAbstractButton>("取消").isHidden());
  EXPECT_NE(window_->cursor().shape(), Qt::BusyCursor);
}

}  // namespace
}  // namespace gui
