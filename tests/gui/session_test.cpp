#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QWebEngineView>

#include "app/ports/headless_prompts.h"
#include "app/ports/headless_shell.h"
#include "app/settings/data_directory.h"
#include "common/encoding.h"
#include "convert/package_columns.h"
#include "find_control.h"
#include "gui/desktop.h"
#include "gui/login_window.h"
#include "gui/main_window.h"
#include "market/image_routes.h"
#include "market/item_catalog.h"
#include "market/item_service.h"
#include "market/sample_market.h"
#include "market/sample_shops.h"
#include "market/server.h"
#include "market_desktop.h"
#include "run/run_journal.h"
#include "strict_market_fixture.h"
#include "temp_folder.h"

namespace gui {
namespace {

using namespace std::chrono_literals;
using namespace common::literals;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The whole job as a seller does it, by clicks, against the sample market on
// 127.0.0.1: collect the catalog shop, generate the package, read the result.
class SessionTest : public testing::Test {
 protected:
  void SetUp() override {
    market::AddItemServiceRoutes(market_);
    market::AddImageRoutes(market_, image_latency_);
    ASSERT_TRUE(market_.Start());
    shops_ = market::StartSampleShops(shop_pages_, shop_latency_);
    const auto shop = std::find_if(shops_.begin(), shops_.end(), [](const auto& candidate) {
      return candidate.label.starts_with("catalog-shop");
    });
    ASSERT_NE(shop, shops_.end());
    shop_address_ = shop->server->BaseUrl() + "/";

    StartDesktop(market_.Port());
  }

  // The desktop app with every endpoint on the market's host of `port`, and
  // these lines added to [ENDPOINTS].
  void StartDesktop(int port, const std::string& more_endpoints = "") {
    WriteMarketSettings(home_.Path(), port, more_endpoints);
    desktop_ = StartTestDesktop(home_.Path(), prompts_, shell_, user_desktop_.Path());
    ASSERT_NE(desktop_, nullptr);
  }

  template <typename Widget>
  Widget& Find(const char* name) {
    auto* found = FindControl<Widget>(desktop_->Window(), Text(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  // The completion window once it is open; nullptr when it did not open in time.
  static QWidget* AwaitCompletionWindow() {
    QWidget* completion = nullptr;
    // A window that never opens leaves `completion` empty: the caller checks that.
    [[maybe_unused]] const bool opened = QTest::qWaitFor(
        [&] {
          for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == Text("CompletionWindow") && widget->isVisible()) {
              completion = widget;
            }
          }
          return completion != nullptr;
        },
        120000);
    return completion;
  }

  void ClickToolbar(const char* caption) {
    auto& toolbar = Find<QToolBar>("工具条");
    auto* action = toolbar.findChild<QAction*>(Text(caption));
    ASSERT_NE(action, nullptr) << caption;
    QTest::mouseClick(toolbar.widgetForAction(action), Qt::LeftButton);
  }

  std::string ShopAddress(const char* label_start) const {
    for (const auto& shop : shops_) {
      if (shop.label.starts_with(label_start)) return shop.server->BaseUrl() + "/";
    }
    ADD_FAILURE() << "no shop " << label_start;
    return {};
  }

  void CollectShop(const std::string& address) {
    ClickToolbar("店铺采集");
    auto& address_box = Find<QLineEdit>("编辑框1");
    address_box.setText(QString::fromStdString(address));
    QTest::mouseClick(&Find<QAbstractButton>("添加到列表"), Qt::LeftButton);
  }

  // The run waits on every image for this long; a stop aborts the wait.
  std::chrono::milliseconds image_latency_{};
  int shop_pages_ = 1;
  std::chrono::milliseconds shop_latency_{};
  market::Server market_;
  std::vector<market::SampleShop> shops_;
  std::string shop_address_;
  app::TempFolder home_;
  app::TempFolder user_desktop_;
  app::HeadlessPrompts prompts_;
  app::HeadlessShell shell_;
  std::unique_ptr<Desktop> desktop_;
};

std::vector<std::filesystem::path> PackagesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> packages;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".csv") packages.push_back(entry.path());
  }
  return packages;
}

TEST_F(SessionTest, CollectsAShopAndGeneratesItsPackageByClicks) {
  const int items = static_cast<int>(market::ItemCatalog().size());
  auto& count = Find<QLabel>("透明标签4");

  ClickToolbar("店铺采集");
  auto& address_box = Find<QLineEdit>("编辑框1");
  EXPECT_EQ(address_box.text(), Text("请输入店铺地址"));
  QTest::mouseClick(&address_box, Qt::LeftButton);
  QTest::keyClicks(&address_box, QString::fromStdString(shop_address_));
  QTest::mouseClick(&Find<QAbstractButton>("添加到列表"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return count.text() == QString::number(items); }, 60000))
      << count.text().toStdString();

  QTest::mouseClick(&Find<QAbstractButton>("开始"), Qt::LeftButton);
  QWidget* completion = AwaitCompletionWindow();
  ASSERT_NE(completion, nullptr);
  const auto label = [&](const char* name) {
    return completion->findChild<QLabel*>(Text(name))->text();
  };
  EXPECT_EQ(label("透明标签4"), Text("下载总数： ") + QString::number(items));
  EXPECT_EQ(label("透明标签2"), Text("成功下载： ") + QString::number(items));
  EXPECT_EQ(label("透明标签3"), Text("下载失败： 0"));
  EXPECT_TRUE(completion->findChild<QAbstractButton*>(Text("按钮1"))->isHidden());
  // The controls come back after the completion window has opened.
  auto& start = Find<QAbstractButton>("开始");
  EXPECT_TRUE(QTest::qWaitFor([&] { return start.isEnabled(); }, 30000));
  EXPECT_FALSE(Find<QAbstractButton>("停止按钮").isEnabled());
  EXPECT_EQ(Find<QTreeWidget>("超级列表框1").topLevelItemCount(), 0);
  EXPECT_EQ(count.text(), Text("0"));

  const auto packages = PackagesIn(user_desktop_.Path() / u8"岚栖阁生成数据包");
  ASSERT_EQ(packages.size(), 1u);
  const std::string package = app::ReadFileBytes(packages.front());
  EXPECT_EQ(package.rfind(convert::PackageHeader(app::PackageFormat::k5X), 0), 0u);
  for (const auto& item : market::ItemCatalog()) {
    EXPECT_NE(package.find(item.num_iid), std::string::npos) << item.num_iid;
  }
}

// Slow images keep the run going while the test pauses and stops it.
class SlowSessionTest : public SessionTest {
 protected:
  SlowSessionTest() { image_latency_ = 10s; }
};

TEST_F(SlowSessionTest, PauseAndStopAnswerWhileTheRunGoes) {
  const int items = static_cast<int>(market::ItemCatalog().size());
  auto& count = Find<QLabel>("透明标签4");
  CollectShop(shop_address_);
  ASSERT_TRUE(QTest::qWaitFor([&] { return count.text() == QString::number(items); }, 60000));

  auto& start = Find<QAbstractButton>("开始");
  auto& pause = Find<QAbstractButton>("暂停按钮");
  QTest::mouseClick(&start, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pause.isEnabled(); }, 30000));
  const struct {
    const char* name;
    bool enabled_while_running;
  } kControls[] = {{"开始", false},        {"暂停按钮", true},     {"停止按钮", true},
                   {"添加到列表", false},  {"添加到列表1", false}, {"添加到列表2", false},
                   {"超级列表框1", false}, {"按钮6", false},       {"按钮7", false}};
  for (const auto& control : kControls) {
    SCOPED_TRACE(control.name);
    EXPECT_EQ(Find<QWidget>(control.name).isEnabled(), control.enabled_while_running);
  }
  for (const char* caption : {"继续", "暂停"}) {
    QTest::mouseClick(&pause, Qt::LeftButton);
    EXPECT_EQ(pause.text(), Text(caption));
  }

  prompts_.SetNextQuestionAnswer(app::QuestionAnswer::kYes);  // write what is done
  QTest::mouseClick(&Find<QAbstractButton>("停止按钮"), Qt::LeftButton);
  ASSERT_EQ(prompts_.Questions().size(), 1u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return start.isEnabled(); }, 30000));
  for (const auto& control : kControls) {
    SCOPED_TRACE(control.name);
    EXPECT_EQ(Find<QWidget>(control.name).isEnabled(), !control.enabled_while_running);
  }
  EXPECT_EQ(pause.text(), Text("暂停"));
  EXPECT_EQ(PackagesIn(user_desktop_.Path() / u8"岚栖阁生成数据包").size(), 1u);
}

// The program ended during a run of three items with the first and the last
// converted; at the next start the seller says yes.
class ResumedSessionTest : public SessionTest {
 protected:
  void SetUp() override {
    const auto files = app::DataFilesIn(home_.Path());
    std::filesystem::create_directories(files.options_folder);
    const std::string& first = market::ItemCatalog()[0].num_iid;
    const std::string& last = market::ItemCatalog()[1].num_iid;
    run::RunJournal journal;
    ASSERT_EQ(
        journal.Create(
            journal_, {.package_path = common::TextFromPath(package_),
                       .package_format = app::PackageFormat::k5X,
                       .rows = {{"A", "", "", first}, {"gone", "", "", "1"}, {"C", "", "", last}}}),
        std::nullopt);
    ASSERT_EQ(journal.Append({.position = 3, .item_id = last, .row = "|*|C|*|\r\n", .images = {}}),
              std::nullopt);
    ASSERT_EQ(journal.Append({.position = 1, .item_id = first, .row = "|*|A|*|\r\n", .images = {}}),
              std::nullopt);
    journal.Close();
    ASSERT_EQ(run::NoteJournal(run::JournalNoteFile(files.state_folder, "itempack"), journal_),
              std::nullopt);
    prompts_.SetNextQuestionAnswer(app::QuestionAnswer::kYes);
    SessionTest::SetUp();
  }

  const std::filesystem::path package_ = user_desktop_.Path() / "cut.csv";
  const std::filesystem::path journal_ = user_desktop_.Path() / "cut.csv.journal";
};

// The row left is an item the market does not know: it fails and stays in
// the list, where the start put it.
TEST_F(ResumedSessionTest, StartQuestionRefillsTheListWithTheRowLeftAndGoesOn) {
  const std::vector<app::ShownMessage> asked = {
      {"上次生成数据包未完成（已完成 2/3），是否继续？"_gbk, "提示"_gbk}};
  EXPECT_EQ(prompts_.Questions(), asked);
  QWidget* completion = AwaitCompletionWindow();
  ASSERT_NE(completion, nullptr);
  const auto label = [&](const char* name) {
    return completion->findChild<QLabel*>(Text(name))->text();
  };
  EXPECT_EQ(label("透明标签4"), Text("下载总数： 3"));
  EXPECT_EQ(label("透明标签2"), Text("成功下载： 2"));
  EXPECT_EQ(label("透明标签3"), Text("下载失败： 1"));
  auto& list = Find<QTreeWidget>("超级列表框1");
  ASSERT_EQ(list.topLevelItemCount(), 1);
  EXPECT_EQ(list.topLevelItem(0)->text(0), Text("gone"));
  EXPECT_EQ(list.topLevelItem(0)->text(3), Text("1"));
  EXPECT_EQ(app::ReadFileBytes(package_),
            convert::PackageHeader(app::PackageFormat::k5X) + "\"C\"\r\n\"A\"\r\n");
  EXPECT_FALSE(std::filesystem::exists(journal_));
}

// Slow result pages keep the scan going while the window closes and the program ends.
class SlowScanTest : public SessionTest {
 protected:
  SlowScanTest() {
    shop_pages_ = 40;
    shop_latency_ = 100ms;
  }
};

TEST_F(SlowScanTest, ScansGoOnInTheTrayAndEndWithTheProgram) {
  auto& list = Find<QTreeWidget>("超级列表框1");
  CollectShop(ShopAddress("shop "));
  ASSERT_TRUE(desktop_->Window().close() == false);
  EXPECT_TRUE(desktop_->Window().isHidden());
  const int hidden_at = list.topLevelItemCount();
  EXPECT_TRUE(QTest::qWaitFor([&] { return list.topLevelItemCount() > hidden_at + 10; }, 30000));
  EXPECT_LT(list.topLevelItemCount(), shop_pages_ * 10) << "the scan ended too soon to tell";
  // The scanning threads wait for the window while it ends them.
  desktop_.reset();
}

TEST_F(SessionTest, SigningInLetsTheLoginOnlyShopListItsItems) {
  const std::string shop = ShopAddress("login-shop");
  auto& count = Find<QLabel>("透明标签4");
  CollectShop(shop);  // the first page is read before the click returns
  EXPECT_EQ(count.text(), Text("0")) << "a visitor sees nothing";

  LoginWindow login(QUrl(QString::fromStdString(shop + "login")), {}, &desktop_->Window());
  EXPECT_EQ(login.windowTitle(),
            Text("浏览器（在店铺采集不能列出宝贝的情况下，登陆一下淘宝即可列出）"));
  QSignalSpy loaded(&login.View(), &QWebEngineView::loadFinished);
  login.show();
  ASSERT_TRUE(loaded.wait(60000));
  EXPECT_TRUE(loaded.front().front().toBool());
  const auto jar = app::DataFilesIn(home_.Path()).cookie_file;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return app::ReadFileBytes(jar).find("\tlogin\t1") != std::string::npos; }, 30000));
  login.close();

  CollectShop(shop);
  EXPECT_TRUE(QTest::qWaitFor([&] { return count.text() == Text("5"); }, 60000))
      << count.text().toStdString();
}

// The desktop app against the strict market: https on every host, the login
// cookie Secure and HttpOnly, set over https alone, and the market's authority
// in [ENDPOINTS] ca_file.
class SecureSessionTest : public SessionTest {
 protected:
  static market::StrictOptions Unhurried() {
    market::StrictOptions options;
    options.verify_after = 1000;  // no slider pages in this session
    return options;
  }

  void SetUp() override {
    ASSERT_TRUE(strict_.Started());
    StartDesktop(strict_.Market().Main().Port(), "ca_file=" + strict_.AuthorityFile() + "\r\n");
  }

  // Opens the login window on `address`, trusting the authorities of `ca_file`;
  // false when the page did not load.
  bool SignIn(const std::string& address, const std::string& ca_file) {
    LoginWindow login(QUrl(QString::fromStdString(address)), ca_file, &desktop_->Window());
    QSignalSpy loaded(&login.View(), &QWebEngineView::loadFinished);
    login.show();
    const bool finished = loaded.wait(60000) && loaded.front().front().toBool();
    login.close();
    return finished;
  }

  net::StrictMarket strict_{Unhurried()};
};

TEST_F(SecureSessionTest, OnlyASecureSignInOverHttpsLetsTheLoginOnlyShopListItsItems) {
  const char* const shop = "login-shop 旺铺";
  auto& count = Find<QLabel>("透明标签4");
  // Typed as a browser shows it: https, no final "/".
  const std::string address = strict_.ShopHttpsUrl(shop, "");
  CollectShop(address);
  EXPECT_EQ(count.text(), Text("0")) << "a visitor sees nothing";

  const auto jar = app::DataFilesIn(home_.Path()).cookie_file;
  const auto signed_in = [&] {
    return app::ReadFileBytes(jar).find("\tTRUE\t0\tlogin\t1") != std::string::npos;
  };
  // A page certified by an authority the settings do not name does not open.
  EXPECT_FALSE(SignIn(strict_.ShopHttpsUrl(shop, "/login"), strict_.WrongAuthorityFile()));
  EXPECT_FALSE(signed_in());

  ASSERT_TRUE(SignIn(strict_.ShopHttpsUrl(shop, "/login"), strict_.AuthorityFile()));
  // Kept Secure and HttpOnly, so that it goes over https alone.
  EXPECT_TRUE(QTest::qWaitFor(signed_in, 30000)) << app::ReadFileBytes(jar);
  EXPECT_NE(app::ReadFileBytes(jar).find("#HttpOnly_127.0.0.1\t"), std::string::npos);

  CollectShop(address);
  EXPECT_TRUE(QTest::qWaitFor([&] { return count.text() == Text("25"); }, 60000))
      << count.text().toStdString();
}

// The "采集" page after a scan, as the README shows it; only when asked for
// with ITEMPACK_SCREENSHOT=<png path>.
// Not a check: pictures of the window for people to look at. ITEMPACK_SCREENSHOT
// names the 采集 page's file; the 配置 page and the completion window go beside it.
TEST_F(SessionTest, ScreenshotOfTheCollectPageAfterAScan) {
  const QString path = qEnvironmentVariable("ITEMPACK_SCREENSHOT");
  if (path.isEmpty()) GTEST_SKIP() << "ITEMPACK_SCREENSHOT names no file";
  const QString beside = path.left(path.lastIndexOf(QLatin1Char('.')));
  const int items = static_cast<int>(market::ItemCatalog().size());
  auto& count = Find<QLabel>("透明标签4");
  CollectShop(shop_address_);
  ASSERT_TRUE(QTest::qWaitFor([&] { return count.text() == QString::number(items); }, 60000));
  EXPECT_TRUE(desktop_->Window().grab().save(path, "PNG")) << path.toStdString();

  ClickToolbar("下载配置");
  EXPECT_TRUE(desktop_->Window().grab().save(beside + QStringLiteral("-settings.png"), "PNG"));
  ClickToolbar("店铺采集");

  QTest::mouseClick(&Find<QAbstractButton>("开始"), Qt::LeftButton);
  QWidget* completion = AwaitCompletionWindow();
  ASSERT_NE(completion, nullptr);
  EXPECT_TRUE(completion->grab().save(beside + QStringLiteral("-completion.png"), "PNG"));
}

}  // namespace
}  // namespace gui
