// "浏览器采集" against the strict sample market on 127.0.0.1: the script shop's
// lists hold no item until a script builds them, and its search wants the
// seller signed in.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "app/ports/headless_prompts.h"
#include "app/ports/headless_shell.h"
#include "app/settings/data_directory.h"
#include "browser_waits.h"
#include "common/encoding.h"
#include "find_control.h"
#include "gui/browser_collect_window.h"
#include "gui/desktop.h"
#include "gui/gbk_qstring.h"
#include "gui/login_window.h"
#include "gui/main_window.h"
#include "list_rows.h"
#include "market/script_shop.h"
#include "market/strict_options.h"
#include "market_desktop.h"
#include "strict_market_fixture.h"
#include "temp_folder.h"

namespace gui {
namespace {

using testing::ElementsAreArray;
using testing::IsEmpty;

constexpr int kBoundMs = 60'000;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kCardCount = QStringLiteral("document.querySelectorAll('.item-card').length");
const QString kPageInfo = QStringLiteral("document.getElementById('page-info').textContent");

class BrowserSessionTest : public testing::Test {
 protected:
  static market::StrictOptions Unhurried() {
    market::StrictOptions options;
    options.verify_after = 1000;  // no slider pages unless a test asks for one
    return options;
  }

  explicit BrowserSessionTest(market::StrictOptions options = Unhurried()) : strict_(options) {}

  void SetUp() override {
    ASSERT_TRUE(strict_.Started());
    // The browsers' profile lives as long as the process: a sign-in of an
    // earlier test must not count here.
    QWebEngineProfile::defaultProfile()->cookieStore()->deleteAllCookies();
    const int port = strict_.Market().Main().Port();
    main_host_ = "127.0.0.1:" + std::to_string(port);
    WriteMarketSettings(home_.Path(), port, "ca_file=" + strict_.AuthorityFile() + "\r\n");
    desktop_ = StartTestDesktop(home_.Path(), prompts_, shell_, user_desktop_.Path());
    ASSERT_NE(desktop_, nullptr);
    QTest::mouseClick(&Find<QAbstractButton>("浏览器采集"), Qt::LeftButton);
    browser_ = desktop_->Window().findChild<BrowserCollectWindow*>(Text("BrowserCollectWindow"));
    ASSERT_NE(browser_, nullptr);
    ASSERT_TRUE(browser_->isVisible());
  }

  template <typename Widget>
  Widget& Find(const char* name) {
    auto* found = FindControl<Widget>(desktop_->Window(), Text(name));
    if (found == nullptr) {
      ADD_FAILURE() << "no control " << name;
      throw std::runtime_error(name);
    }
    return *found;
  }

  QWebEngineView& View() { return browser_->View(); }

  std::string ScriptShop(const char* path) const {
    return strict_.ShopHttpsUrl(market::kScriptShopLabel, path);
  }

  // Types the address into the browser's address box and presses Enter;
  // false when the page did not load.
  bool Open(const std::string& address) {
    QSignalSpy loaded(&View(), &QWebEngineView::loadFinished);
    auto& box = BrowserControl<QLineEdit>(*browser_, "地址栏");
    box.setText(QString::fromStdString(address));
    QTest::keyClick(&box, Qt::Key_Return);
    return QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kBoundMs) &&
           loaded.back().front().toBool();
  }

  // The script shop's page `address` with the cards of its first page built.
  bool OpenShopPage(const std::string& address) {
    return Open(address) && AwaitAnswer(View(), kPageInfo, QStringLiteral("1/3")) &&
           AwaitAnswer(View(), kCardCount, 10);
  }

  QString Press(const char* button) { return PressInBrowser(*browser_, button); }

  QString Status() { return BrowserControl<QLabel>(*browser_, "状态").text(); }

  std::vector<ListRow> Rows() { return ListRows(Find<QTreeWidget>("超级列表框1")); }

  int RowCount() { return Find<QTreeWidget>("超级列表框1").topLevelItemCount(); }

  // The rows the script shop's items make, the given pages' in list order:
  // on the item host, which is the main host here, and named as the page
  // shows them (blanks run together, one line) in the GBK of the list.
  std::vector<ListRow> ExpectedRows(std::initializer_list<int> pages) const {
    std::vector<ListRow> rows;
    for (const int page : pages) {
      for (const auto& entry : market::ScriptShopEntriesOnPage(page)) {
        const QString shown = QString::fromStdString(entry.title).simplified();
        rows.push_back({QStringFromGbk(GbkFromQString(shown)).toStdString(), entry.price,
                        "https://" + main_host_ + "/item.htm?id=" + entry.id, entry.id});
      }
    }
    return rows;
  }

  QString Log() { return Find<QPlainTextEdit>("编辑框2").toPlainText(); }

  net::StrictMarket strict_;
  std::string main_host_;
  app::TempFolder home_;
  app::TempFolder user_desktop_;
  app::HeadlessPrompts prompts_;
  app::HeadlessShell shell_;
  std::unique_ptr<Desktop> desktop_;
  BrowserCollectWindow* browser_ = nullptr;
};

TEST_F(BrowserSessionTest, CollectsTheItemsTheShopsScriptBuilt) {
  ASSERT_TRUE(OpenShopPage(ScriptShop("/")));
  EXPECT_EQ(Press("采集本页"), Text("本页找到 10 个宝贝，添加了 10 个"));
  EXPECT_THAT(Rows(), ElementsAreArray(ExpectedRows({1})));
  EXPECT_TRUE(Log().contains(Text("共搜索到：10 个商品"))) << Log().toStdString();
}

TEST_F(BrowserSessionTest, CollectsEveryPageUpToTheLast) {
  ASSERT_TRUE(OpenShopPage(ScriptShop("/")));
  EXPECT_EQ(Press("采集所有页"), Text("采集完成：共 3 页，添加了 25 个宝贝"));
  EXPECT_THAT(Rows(), ElementsAreArray(ExpectedRows({1, 2, 3})));
  EXPECT_EQ(AnswerOf(View(), kPageInfo), QStringLiteral("3/3"));
  EXPECT_EQ(Press("下一页"), Text("已是最后一页"));
}

TEST_F(BrowserSessionTest, TheSearchWantsASignInFirst) {
  const std::string search = ScriptShop("/search?q=x");
  ASSERT_TRUE(Open(search));
  EXPECT_TRUE(View().url().path().contains(QStringLiteral("/havanaone/login")))
      << View().url().toString().toStdString();
  EXPECT_EQ(Press("采集本页"), Text("页面需要登录，请先登录"));
  EXPECT_THAT(Rows(), IsEmpty());
  EXPECT_TRUE(Log().contains(Text("页面需要登录，请先登录"))) << Log().toStdString();

  {
    LoginWindow login(QUrl(QString::fromStdString(ScriptShop("/login"))), strict_.AuthorityFile(),
                      &desktop_->Window());
    QSignalSpy loaded(&login.View(), &QWebEngineView::loadFinished);
    login.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kBoundMs));
    ASSERT_TRUE(loaded.front().front().toBool());
    login.close();
  }

  ASSERT_TRUE(OpenShopPage(search));
  EXPECT_EQ(Press("采集本页"), Text("本页找到 10 个宝贝，添加了 10 个"));
  EXPECT_THAT(Rows(), ElementsAreArray(ExpectedRows({1})));
}

// The page as a browser saves it whole, with the cards its script built,
// imported through the list's menu.
TEST_F(BrowserSessionTest, ImportsTheShopPageSavedFromTheBrowser) {
  ASSERT_TRUE(OpenShopPage(ScriptShop("/")));
  const struct {
    const char* name;
    QWebEngineDownloadRequest::SavePageFormat format;
  } kFormats[] = {{"page.html", QWebEngineDownloadRequest::CompleteHtmlSaveFormat},
                  {"page.mhtml", QWebEngineDownloadRequest::MimeHtmlSaveFormat}};
  QMenu& menu = Find<QMenu>("列表菜单");
  QAction* import = nullptr;
  for (QAction* action : menu.actions()) {
    if (action->text() == Text("从网页或文本导入")) import = action;
  }
  ASSERT_NE(import, nullptr);
  for (const auto& saved : kFormats) {
    SCOPED_TRACE(saved.name);
    const auto file = user_desktop_.Path() / saved.name;
    QPointer<QWebEngineDownloadRequest> download;
    const auto heard =
        QObject::connect(View().page()->profile(), &QWebEngineProfile::downloadRequested,
                         [&download](QWebEngineDownloadRequest* request) { download = request; });
    View().page()->save(QString::fromStdString(file.string()), saved.format);
    ASSERT_TRUE(QTest::qWaitFor([&] { return download && download->isFinished(); }, kBoundMs));
    QObject::disconnect(heard);
    ASSERT_EQ(download->state(), QWebEngineDownloadRequest::DownloadCompleted);

    const int before = RowCount();
    prompts_.SetNextOpenFileAnswer(common::TextFromPath(file));
    import->trigger();
    EXPECT_THAT(prompts_.Messages(), IsEmpty());
    const std::vector<ListRow> rows = Rows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(before + 10));
    const std::vector<ListRow> expected = ExpectedRows({1});
    for (std::size_t n = 0; n < expected.size(); ++n) {
      // A saved page names the items; their titles are the cards' text, not read from a file.
      EXPECT_EQ(rows[before + n][2], expected[n][2]);
      EXPECT_EQ(rows[before + n][3], expected[n][3]);
    }
  }
}

// Collecting every page ends at once; the page the run turned to is left for
// the seller, and nothing of it is added.
TEST_F(BrowserSessionTest, CancelAndClosingEndCollectingAllPages) {
  const struct {
    const char* name;
    std::function<void(BrowserCollectWindow&)> end;
  } kEnds[] = {
      {"取消",
       [](BrowserCollectWindow& browser) {
         QTest::mouseClick(browser.findChild<QPushButton*>(QStringLiteral("取消")), Qt::LeftButton);
       }},
      {"closing the window", [](BrowserCollectWindow& browser) { browser.close(); }},
  };
  for (const auto& end : kEnds) {
    SCOPED_TRACE(end.name);
    Find<QTreeWidget>("超级列表框1").clear();
    browser_->ShowInFront();
    ASSERT_TRUE(OpenShopPage(ScriptShop("/")));
    QTest::mouseClick(&BrowserControl<QPushButton>(*browser_, "采集所有页"), Qt::LeftButton);
    // Page 1 taken, the page turned: page 2's cards come 200 ms later at the
    // earliest, and the run reads them only after two looks 250 ms apart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowCount() == 10; }, kBoundMs));
    end.end(*browser_);
    EXPECT_EQ(Status(), Text("已取消：共 1 页，添加了 10 个宝贝"));
    EXPECT_FALSE(BrowserControl<QPushButton>(*browser_, "取消").isEnabled());
    EXPECT_TRUE(BrowserControl<QPushButton>(*browser_, "采集所有页").isEnabled());

    browser_->ShowInFront();
    ASSERT_TRUE(AwaitAnswer(View(), kPageInfo, QStringLiteral("2/3")));
    EXPECT_EQ(Press("采集本页"), Text("本页找到 10 个宝贝，添加了 10 个"));
    EXPECT_THAT(Rows(), ElementsAreArray(ExpectedRows({1, 2})));
  }
}

// A slider instead of the shop's page adds nothing; once it is passed, the
// page collects.
class BrowserChallengeTest : public BrowserSessionTest {
 protected:
  static market::StrictOptions SliderFirst() {
    market::StrictOptions options = Unhurried();
    options.forced = {{.page = 1, .times = 1, .kind = market::Challenge::kSlider}};
    return options;
  }

  BrowserChallengeTest() : BrowserSessionTest(SliderFirst()) {}
};

TEST_F(BrowserChallengeTest, ASliderPageAddsNothingUntilPassed) {
  ASSERT_TRUE(Open(ScriptShop("/")));
  EXPECT_EQ(Press("采集本页"), Text("页面需要验证，请在浏览器中完成验证后再采集"));
  EXPECT_THAT(Rows(), IsEmpty());
  EXPECT_TRUE(Log().contains(Text("页面需要验证，请在浏览器中完成验证后再采集")));

  QSignalSpy loaded(&View(), &QWebEngineView::loadFinished);
  QTest::mouseClick(&BrowserControl<QPushButton>(*browser_, "刷新"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kBoundMs));
  ASSERT_TRUE(AwaitAnswer(View(), kCardCount, 10));
  EXPECT_EQ(Press("采集本页"), Text("本页找到 10 个宝贝，添加了 10 个"));
  EXPECT_THAT(Rows(), ElementsAreArray(ExpectedRows({1})));
}

}  // namespace
}  // namespace gui
