#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include "app/settings/data_directory.h"
#include "common/encoding.h"
#include "convert/item_failure.h"
#include "gui/completion_window.h"
#include "gui/splash_window.h"
#include "main_window_fixture.h"

namespace gui {
namespace {

std::string RectText(const QRect& rect) {
  return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
         std::to_string(rect.width()) + "x" + std::to_string(rect.height());
}

// Layouts settle in posted events, and the platform's window moves arrive as events.
void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// The window lies on its screen, and each label, button and check box shown
// in it has the room its text needs and lies inside its parent.
void ExpectFitted(const QWidget& window) {
  SCOPED_TRACE(window.objectName().toStdString());
  const QRect available = window.screen()->availableGeometry();
  EXPECT_TRUE(available.contains(window.frameGeometry()))
      << RectText(window.frameGeometry()) << " on " << RectText(available);
  int controls = 0;
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    if (widget->window() != &window || !widget->isVisible()) continue;
    if (qobject_cast<const QLabel*>(widget) == nullptr &&
        qobject_cast<const QAbstractButton*>(widget) == nullptr) {
      continue;
    }
    ++controls;
    const auto* label = qobject_cast<const QLabel*>(widget);
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    const std::string what = widget->objectName().toStdString() + " \"" +
                             (label ? label->text() : button->text()).toStdString() + "\"";
    QSize needed = widget->minimumSizeHint();
    if (widget->hasHeightForWidth()) needed.setHeight(widget->heightForWidth(widget->width()));
    EXPECT_GE(widget->width(), needed.width()) << what;
    EXPECT_GE(widget->height(), needed.height()) << what;
    EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry()))
        << what << " at " << RectText(widget->geometry()) << " in "
        << RectText(widget->parentWidget()->rect());
  }
  EXPECT_GT(controls, 0);
}

run::FailedItem Failed(int row, const char* title) {
  return {.row = row,
          .item_id = "599000000007",
          .title = common::Utf8ToGbk(title),
          .failure = {convert::ItemFailureKind::kNetwork,
                      common::Utf8ToGbk("网络错误：connection refused by 127.0.0.1:1")}};
}

// A run with all the completion window can say: failures, items not tried,
// the rules it applied and a package to check.
run::Completion StoppedWithFailures(const std::filesystem::path& package) {
  run::Completion completion;
  completion.total_items = 1200;
  completion.succeeded = 900;
  completion.failed = 200;
  completion.not_tried = 100;
  completion.package_written = true;
  completion.package_path = common::TextFromPath(package);
  completion.failed_items = {Failed(2, "韩版 真皮手提包 2024新款 女士单肩斜挎包 大容量通勤托特包"),
                             Failed(10, "纯棉袜子")};
  for (const char* line :
       {"价格规则：原价 × 1.35 + 12.5，尾数取 .99，最低 9.9 元",
        "标题规则：替换 12 项，前缀“2024新款 韩版 正品包邮”，后缀“热卖 限时特价”，截到 60 字节",
        "下载原图", "去除重复宝贝", "价格筛选：不低于 10 元，不高于 2000 元"}) {
    completion.applied_rules.push_back(common::Utf8ToGbk(line));
  }
  return completion;
}

run::Completion NotWritten() {
  run::Completion completion;
  completion.total_items = 3;
  completion.succeeded = 3;
  completion.write_failure = common::Utf8ToGbk(
      "无法写入文件 /home/seller/桌面/数据包/2024-06-01 12-00-00.csv：磁盘已满，"
      "请清理磁盘后再试一次");
  return completion;
}

// The main window and its dialogs on a laptop's 1024 × 700 screen, in the
// platform's font and in a large one; a second run does the same at 150 %.
class ScreenFitTest : public MainWindowTest {
 protected:
  ~ScreenFitTest() override {
    window_.reset();
    QApplication::setFont(font_);
  }

  // The first start, in the platform's font made `scale` times as large.
  void StartWithFont(double scale) {
    window_.reset();
    std::filesystem::remove(app::DataFilesIn(home_.Path()).options_folder / "window.ini");
    QFont font = font_;
    font.setPointSizeF(font.pointSizeF() * scale);
    QApplication::setFont(font);
    Reopen();
    Settle();
  }

  template <typename Window>
  Window& Child(const char* name) {
    auto* found = window_->findChild<Window*>(QString::fromUtf8(name));
    if (found == nullptr) throw std::runtime_error(name);
    return *found;
  }

  const QFont font_ = QApplication::font();
  app::TempFolder packages_;
};

TEST_F(ScreenFitTest, WindowsFitTheScreenAndTheirTexts) {
  const struct {
    const char* name;
    double scale;
  } kFonts[] = {{"the platform's font", 1}, {"text made half as large again", 1.5}};
  for (const auto& font : kFonts) {
    SCOPED_TRACE(font.name);
    StartWithFont(font.scale);
    const QRect available = window_->screen()->availableGeometry();
    ASSERT_EQ(available, QRect(0, 0, 1024, 700));
    // Centred, as near as a frame guessed before the window shows allows.
    const QPoint off_centre = window_->frameGeometry().center() - available.center();
    EXPECT_LE(std::abs(off_centre.x()), 10) << RectText(window_->frameGeometry());
    EXPECT_LE(std::abs(off_centre.y()), 20) << RectText(window_->frameGeometry());
    auto& tabs = Find<QTabWidget>("高级选择夹1");
    for (const int page : {1, 2}) {
      SCOPED_TRACE(tabs.tabText(page).toStdString());
      tabs.setCurrentIndex(page);
      Settle();
      ExpectFitted(*window_);
    }

    // The completion window opens over the main window, its own parent.
    auto& completion = Child<CompletionWindow>("CompletionWindow");
    EXPECT_EQ(completion.parentWidget(), window_.get());
    completion.Open(StoppedWithFailures(packages_.Path() / "items.csv"));
    Settle();
    ExpectFitted(completion);
    EXPECT_TRUE(window_->frameGeometry().contains(completion.frameGeometry().center()));
    QTest::mouseClick(&Child<QAbstractButton>("按钮1"), Qt::LeftButton);
    QTest::mouseClick(&Child<QAbstractButton>("校验按钮"), Qt::LeftButton);
    for (const char* dialog : {"FailureListWindow", "PackageCheckWindow"}) {
      auto& shown = *completion.findChild<QDialog*>(QString::fromUtf8(dialog));
      ASSERT_TRUE(shown.isVisible()) << dialog;
      Settle();
      ExpectFitted(shown);
    }
    completion.Open(NotWritten());
    Settle();
    ExpectFitted(completion);

    // A window of its own, opened from the 采集 page.
    tabs.setCurrentIndex(1);
    QTest::mouseClick(&Find<QAbstractButton>("浏览器采集"), Qt::LeftButton);
    auto& browser = Child<QWidget>("BrowserCollectWindow");
    ASSERT_TRUE(browser.isVisible());
    Settle();
    ExpectFitted(browser);

    SplashWindow splash;
    splash.SetStatus(QString::fromUtf8("正在加载预定信息--"));
    splash.show();
    Settle();
    ExpectFitted(splash);
  }
}

TEST_F(ScreenFitTest, TheWindowOpensWhereItWasLeft) {
  const struct {
    const char* name;
    QRect left;
    bool kept;
  } kCases[] = {
      {"on the screen", QRect(40, 30, 700, 500), true},
      {"off every screen now", QRect(3000, 2000, 700, 500), false},
      {"larger than the screen now", QRect(0, 0, 1400, 900), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    window_->setGeometry(c.left);
    Settle();
    const QRect left = window_->geometry();
    Reopen();
    Settle();
    if (c.kept) {
      EXPECT_EQ(window_->geometry(), left);
    }
    // The frame's edges are the window system's; the window and its title bar are on the screen.
    const QRect available = window_->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window_->geometry())) << RectText(window_->geometry());
    EXPECT_GE(window_->frameGeometry().top(), available.top());
  }
  // The seller's settings file is theirs: the window's place is kept apart.
  const app::DataFiles files = app::DataFilesIn(home_.Path());
  EXPECT_TRUE(std::filesystem::exists(files.options_folder / "window.ini"));
  EXPECT_FALSE(std::filesystem::exists(files.settings_file));
}

}  // namespace
}  // namespace gui
