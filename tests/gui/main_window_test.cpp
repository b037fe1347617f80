/*
 * Drives the main window through its fixture and checks what a user sees and what each action
 * leaves behind. It covers captions, enabled states, column widths and tabs at start, icons for
 * each mode page, and which parts each mode page changes. It also covers the address box's prompt,
 * list import, removal, export and clearing, the list menu, settings saved and reloaded, and
 * closing with or without a tray. Widgets are looked up by object name through Find. Dialogs are
 * answered by the fixture's prompts_ and shell_ doubles or by AnswerNext, so each test queues an
 * answer before the click that asks for it.
 */
#include "gui/main_window.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "answer_next.h"
#include "app/list/list_file.h"
#include "app/list/spreadsheet_view.h"
#include "common/encoding.h"
#include "gui/mode_page.h"
#include "gui/tray_icon.h"
#include "main_window_fixture.h"

using namespace common::literals;

namespace gui {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Turns this file's UTF-8 literals into QString so they compare directly with widget text.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

TEST_F(MainWindowTest, ShowsTheControlsAsDesigned) {
  // The expected title is the program name, one space, then the ITEMPACK_VERSION macro as text.
  EXPECT_EQ(window_->windowTitle(), Text("itempack ") + Text(ITEMPACK_VERSION));
  // Most object names differ from the shown caption, e.g. object "按钮6" shows "删除", so each button
  // is found by name and its caption is checked separately; only pause and stop start disabled.
  const struct {
    const char* name;
    const char* caption;
    bool enabled;
  } kButtons[] = {
      {"添加到列表", "添加到列表", true},
      {"添加到列表1", "导入列表", true},
      {"添加到列表2", "更改", true},
      {"按钮6", "删除", true},
      {"按钮7", "清空", true},
      {"导出列表", "导出列表", true},
      {"开始", "生成数据包", true},
      {"暂停按钮", "暂停", false},
      {"停止按钮", "停止", false},
      {"保存配置", "保存配置", true},
      {"按钮3", "登录", true},
  };
  // SCOPED_TRACE tags each failure with the object name, since every button goes through the same
  // two checks.
  for (const auto& button : kButtons) {
    SCOPED_TRACE(button.name);
    EXPECT_EQ(Find<QAbstractButton>(button.name).text(), Text(button.caption));
    EXPECT_EQ(Find<QAbstractButton>(button.name).isEnabled(), button.enabled);
  }
  // The "pms" button exists in the window but starts hidden.
  EXPECT_TRUE(Find<QAbstractButton>("pms").isHidden());
  EXPECT_EQ(Find<QLineEdit>("编辑框1").text(), Text("请输入宝贝地址"));
  EXPECT_EQ(Find<QLineEdit>("编辑框3").text(),
            Text("点‘更改’可设置数据包保存位置，如不设置，默认保存在桌面！"));
  EXPECT_EQ(Find<QLabel>("透明标签4").text(), Text("0"));
  EXPECT_EQ(Find<QPlainTextEdit>("编辑框2").toPlainText(), QString());

  auto& list = Find<QTreeWidget>("超级列表框1");
  EXPECT_EQ(list.selectionMode(), QAbstractItemView::ExtendedSelection);
  // usual_text is the widest text a column normally holds; the name column gives "", so it only
  // needs whatever width the other three leave it.
  const struct {
    const char* header;
    const char* usual_text;  // shown whole; the name takes the room left
  } kColumns[] = {{"名称", ""},
                  {"价格", "99999.00"},
                  {"宝贝地址", "https://item.taobao.com/item.htm?id=600000000000"},
                  {"ID", "600000000000"}};
  // ASSERT stops the test before kColumns is indexed past a column the list lacks.
  ASSERT_EQ(list.columnCount(), 4);
  int widths = 0;
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(list.headerItem()->text(column), Text(kColumns[column].header));
    EXPECT_GT(list.header()->sectionSize(column),
              list.fontMetrics().horizontalAdvance(Text(kColumns[column].usual_text)));
    widths += list.header()->sectionSize(column);
  }
  // The sections must add up to the viewport width exactly, so there is no empty strip and no
  // horizontal scrolling; the name column absorbs the difference.
  EXPECT_EQ(widths, list.viewport()->width());

  auto& tabs = Find<QTabWidget>("高级选择夹1");
  const char* kTabs[] = {"开始", "采集", "配置", "帮助"};
  // ASSERT first, so tabText is never asked for an index the widget lacks.
  ASSERT_EQ(tabs.count(), 4);
  for (int tab = 0; tab < 4; ++tab) EXPECT_EQ(tabs.tabText(tab), Text(kTabs[tab]));
}

// A name that misses its file gives an empty icon; two buttons given one name
// look alike.
TEST_F(MainWindowTest, ShowsTheIconsDrawnForItempack) {
  // The window icon must carry each of these square pixel sizes.
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(window_->windowIcon().availableSizes().contains(QSize(size, size)));
  }
  std::vector<QImage> drawn;
  // Each mode page's action is found by its caption used as object name, and its 24-pixel image is
  // compared with every earlier one, so a shared or missing icon file shows up as a match.
  for (const ModePage& page : ModePages()) {
    SCOPED_TRACE(page.caption);
    const auto* action = window_->findChild<QAction*>(Text(page.caption));
    ASSERT_NE(action, nullptr);
    EXPECT_THAT(action->icon().availableSizes(),
                UnorderedElementsAre(QSize(24, 24), QSize(48, 48)));
    const QImage image = action->icon().pixmap(24).toImage();
    for (const QImage& other : drawn) EXPECT_NE(image, other);
    drawn.push_back(image);
  }
}

// Each step opens a page and checks the banner, description, address label, current tab and
// address box; settings, help and start pages keep the label and box the last collecting page
// left.
TEST_F(MainWindowTest, ModePagesChangeOnlyTheirOwnParts) {
  auto& box = Find<QLineEdit>("编辑框1");
  auto& tabs = Find<QTabWidget>("高级选择夹1");
  const struct {
    int page;
    const char* banner;
    const char* description;
    const char* address_label;
    int tab;
    const char* box;
  } kSteps[] = {
      {2, "单个采集", "【单个模式】 就是指定采集一个点宝贝 输入该宝贝地址即可进行采集 可以添加多个",
       "宝贝地址：", 1, "typed"},  // the mode changed from none: its prompt would show,
                                   // but the test types first (below)
      {2, "单个采集", "【单个模式】 就是指定采集一个点宝贝 输入该宝贝地址即可进行采集 可以添加多个",
       "宝贝地址：", 1, "typed"},  // the same mode again keeps the typed text
      {3, "列表采集", "【列表模式】 就是仅仅采集某个店铺的一个分类 输入分类的网页地址即可进行采集",
       "列表地址：", 1, "请输入列表地址"},
      {5, "下载配置", "可以对采集的一些信息进行设置", "列表地址：", 2, "请输入列表地址"},
      {4, "店铺采集", "【店铺模式】 就是采集整个店铺的所有宝贝 只需输入店铺的首页地址即可进行采集",
       "店铺地址：", 1, "请输入店铺地址"},
      {6, "使用帮助", "", "店铺地址：", 3, "请输入店铺地址"},
      {1, "开始页面", "", "店铺地址：", 0, "请输入店铺地址"},
  };
  // Page 2 is opened and text typed before the loop, so the first step checks that the typed text
  // survives rather than seeing the prompt.
  window_->OpenModePage(2);
  box.setText(Text("typed"));
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.page);
    window_->OpenModePage(step.page);
    EXPECT_EQ(Find<QLabel>("画板8").text(), Text(step.banner));
    EXPECT_EQ(Find<QLabel>("透明标签14").text(), Text(step.description));
    EXPECT_EQ(Find<QLabel>("透明标签1").text(), Text(step.address_label));
    EXPECT_EQ(tabs.currentIndex(), step.tab);
    EXPECT_EQ(box.text(), Text(step.box));
  }
}

TEST_F(MainWindowTest, AddressBoxPromptGivesWayToAClickAndComesBackWhenLeftEmpty) {
  window_->OpenModePage(3);
  auto& box = Find<QLineEdit>("编辑框1");
  auto& other = Find<QLineEdit>("编辑框3");
  // A click on a box that holds exactly a prompt empties it.
  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_EQ(box.text(), QString());
  box.setFocus();
  // Focus leaves the box while it is empty, so the prompt for the current mode comes back; that
  // may take the event loop to run, hence the wait below.
  other.setFocus();
  // Qt Test's QTRY macros would report to Qt Test, not to this test.
  EXPECT_TRUE(QTest::qWaitFor([&] { return box.text() == Text("请输入列表地址"); }))
      << box.text().toStdString();

  // The trailing space makes this differ from every prompt, so the click that follows must leave
  // it as typed.
  box.setText(Text("请输入宝贝地址 "));  // not exactly a prompt
  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_EQ(box.text(), Text("请输入宝贝地址 "));
}

// Adds list helpers to the window fixture; every helper finds the list widgets again by object
// name.
class MainWindowListTest : public MainWindowTest {
 protected:
  // Writes the rows as a list file under home, queues that path as the next open-file answer, then
  // presses the import button ("导入列表") that reads it.
  void Import(const std::vector<app::ItemListRow>& rows) {
    const auto file = home_.Path() / "list.txt";
    app::WriteFileBytes(file, app::FormatListFile(rows));
    prompts_.SetNextOpenFileAnswer(common::TextFromPath(file));
    Click("添加到列表1");
  }

  // Reads column 0 of each top-level row, in display order.
  std::vector<std::string> Names() {
    auto& list = Find<QTreeWidget>("超级列表框1");
    std::vector<std::string> names;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
      names.push_back(list.topLevelItem(row)->text(0).toStdString());
    }
    return names;
  }

  // Clicks the centre of the row's rectangle in the viewport, so selection goes through the list's
  // own mouse handling; pass Qt::ControlModifier to add to the selection.
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
    auto& list = Find<QTreeWidget>("超级列表框1");
    const QRect rect = list.visualItemRect(list.topLevelItem(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, rect.center());
  }

  // Finds a list-menu action by its shown text; ADD_FAILURE records the miss and the throw ends
  // the test, since no action can be returned by reference.
  QAction& MenuItem(const char* text) {
    for (QAction* action : Find<QMenu>("列表菜单").actions()) {
      if (action->text() == Text(text)) return *action;
    }
    ADD_FAILURE() << "no menu item " << text;
    throw std::runtime_error(text);
  }
};

TEST_F(MainWindowListTest, ListButtonsAndMenuWorkOnTheRowsClicked) {
  // The first two names differ only in letter case, which the removal below relies on.
  Import({{"Dress", "9.90", "http://item/1", "1"},
          {"dress", "", "http://item/2", "2"},
          {"Shoe", "5", "http://item/3", "3"}});
  EXPECT_THAT(Names(), ElementsAre("Dress", "dress", "Shoe"));
  EXPECT_EQ(Find<QLabel>("透明标签4").text(), Text("3"));

  // Row 2 ("Shoe") is selected, so each menu item below acts on it alone.
  ClickRow(2);
  MenuItem("复制宝贝地址").trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Text("http://item/3"));
  MenuItem("复制宝贝名称").trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Text("Shoe"));
  MenuItem("在浏览器中打开宝贝链接").trigger();
  EXPECT_THAT(shell_.OpenedAddresses(), ElementsAre("http://item/3"));
  MenuItem("用表格软件打开宝贝列表").trigger();
  // The spreadsheet item opens the file SpreadsheetViewFile derives from the home folder, not the
  // list file.
  EXPECT_THAT(shell_.OpenedFiles(), ElementsAre(app::SpreadsheetViewFile(home_.Path())));

  // The name decides which row goes: the first one from the top, in any case.
  ClickRow(1);
  Click("按钮6");
  EXPECT_THAT(Names(), ElementsAre("dress", "Shoe"));
  // The count label follows each removal, from 3 rows to 2.
  EXPECT_EQ(Find<QLabel>("透明标签4").text(), Text("2"));

  const auto exported = home_.Path() / "exported.txt";
  // The save answer is queued before the click, because export asks for the path at once.
  prompts_.SetNextSaveFileAnswer(common::TextFromPath(exported));
  Click("导出列表");
  EXPECT_EQ(app::ReadFileBytes(exported),
            app::FormatListFile(
                {{"dress", "", "http://item/2", "2"}, {"Shoe", "5", "http://item/3", "3"}}));

  // Row 0 is clicked, then row 1 is added with Control, so the menu's delete removes both rows.
  ClickRow(0);
  ClickRow(1, Qt::ControlModifier);
  MenuItem("删除选中宝贝").trigger();
  EXPECT_THAT(Names(), ElementsAre());
  EXPECT_EQ(Find<QLabel>("透明标签4").text(), Text("0"));

  // "清空" offers to export the rows first; Cancel keeps them, No lets them go.
  Import({{"Hat", "", "http://item/4", "4"}});
  // No question answer is queued here, and the row stays; the queued No on the next click is what
  // clears the list.
  Click("按钮7");
  EXPECT_THAT(Names(), ElementsAre("Hat"));
  prompts_.SetNextQuestionAnswer(app::QuestionAnswer::kNo);
  Click("按钮7");
  EXPECT_THAT(Names(), ElementsAre());
  EXPECT_EQ(Find<QLabel>("透明标签4").text(), Text("0"));
  // One question was asked for each press of "清空".
  EXPECT_EQ(prompts_.Questions().size(), 2u);
}

// "校验数据包" in the list's menu checks the package file the seller picks.
TEST_F(MainWindowListTest, MenuChecksAChosenPackage) {
  const auto package = home_.Path() / "items.csv";
  // These bytes are not a package, which the check window reports as one problem in one row.
  app::WriteFileBytes(package, "not a package\r\n");
  prompts_.SetNextOpenFileAnswer(common::TextFromPath(package));
  MenuItem("校验数据包").trigger();
  auto* check_window = window_->findChild<QDialog*>(Text("PackageCheckWindow"));
  ASSERT_NE(check_window, nullptr);
  EXPECT_TRUE(check_window->isVisible());
  EXPECT_TRUE(check_window->findChild<QLabel*>(Text("校验结果"))
                  ->text()
                  .endsWith(Text("1 problem in 1 row")));

  // The window is hidden and nothing is queued for the chooser, so the second trigger must leave
  // it hidden.
  check_window->hide();
  MenuItem("校验数据包").trigger();  // the chooser cancelled
  EXPECT_FALSE(check_window->isVisible());
}

TEST_F(MainWindowTest, SettingsPageRoundTripsThroughTheFileAfterBothChecks) {
  // Page 5 is the settings page ("下载配置").
  window_->OpenModePage(5);
  // Before any settings were loaded nothing is chosen: the failure handling first.
  Click("保存配置");
  // ASSERT first, since back() on an empty list is undefined.
  ASSERT_FALSE(prompts_.Messages().empty());
  // Messages are kept as GBK bytes, so the expected text uses the _gbk literal.
  EXPECT_EQ(prompts_.Messages().back().text, "请设置图片下载失败处理方式"_gbk);

  auto& combo = Find<QComboBox>("组合框1");
  // Choosing failure handling 1 and checking 单选框3 passes the first check, but leaves the
  // replacement link empty, so the next save must complain about it.
  combo.setCurrentIndex(1);
  Click("选择框7");
  Click("选择框1");
  Click("单选框1");
  Click("单选框3");
  Click("保存配置");
  EXPECT_EQ(prompts_.Messages().back().text, "请填写待替换链接！"_gbk);

  // keyClicks types key by key, as a user does, rather than setting the text.
  QTest::keyClicks(&Find<QLineEdit>("编辑框4"), QStringLiteral("http://shop/"));
  Click("保存配置");
  // The whole message is compared here, title included, unlike the two checks above.
  EXPECT_EQ(prompts_.Messages().back(), (app::ShownMessage{"已经保存！"_gbk, "提示"_gbk}));

  // Reopen builds a new window over the same data folder, and LoadSettings fills it from the file
  // just saved.
  Reopen();
  window_->LoadSettings();
  EXPECT_EQ(Find<QComboBox>("组合框1").currentIndex(), 1);
  // The boxes left unticked are listed too, so a save that set every box would fail.
  const struct {
    const char* name;
    bool checked;
  } kChecks[] = {{"选择框1", true}, {"选择框2", false}, {"选择框6", false},
                 {"选择框7", true}, {"单选框1", true},  {"单选框2", false},
                 {"单选框3", true}, {"单选框4", false}, {"单选框5", false}};
  for (const auto& check : kChecks) {
    SCOPED_TRACE(check.name);
    EXPECT_EQ(Find<QAbstractButton>(check.name).isChecked(), check.checked);
  }
  EXPECT_EQ(Find<QLineEdit>("编辑框4").text(), QStringLiteral("http://shop/"));
}

// Closing hides the window only where a tray can bring it back: a click on
// the icon or "显示主窗口" does; without a tray, closing asks the exit question.
TEST_F(MainWindowTest, ClosingHidesToATrayOnlyWhereThereIsOne) {
  bool tray_available = true;
  // The tray asks the lambda each time, so switching tray_available below changes what closing
  // does in the middle of the test.
  TrayIcon tray(*window_, [&] { return tray_available; });
  window_->show();
  // close() returns false because the close event is ignored while the window is hidden to the
  // tray.
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isHidden());
  EXPECT_TRUE(tray.ToldWhereTheWindowWent());
  // Emitting activated directly stands in for a click on the tray icon.
  emit tray.activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(window_->isVisible());
  // The window is closed again so the menu's first item has a hidden window to bring back.
  window_->close();
  const QList<QAction*> menu = tray.contextMenu()->actions();
  ASSERT_EQ(menu.size(), 2);
  EXPECT_EQ(menu[0]->text(), Text("显示主窗口"));
  EXPECT_EQ(menu[1]->text(), Text("退出程序"));
  menu[0]->trigger();
  EXPECT_TRUE(window_->isVisible());

  tray_available = false;
  QString title;
  // The next dialog records its title and is answered with "取 消", spelled with its space.
  AnswerNext<QDialog>([&](QDialog& dialog) {
    title = dialog.windowTitle();
    QTest::mouseClick(dialog.findChild<QPushButton*>(Text("取 消")), Qt::LeftButton);
  });
  EXPECT_FALSE(window_->close());
  EXPECT_EQ(title, Text("退出程序？"));
  EXPECT_TRUE(window_->isVisible()) << "no tray would bring it back";
  // Cancelling the exit question records no exit code.
  EXPECT_TRUE(exit_codes_.empty());
}

TEST_F(MainWindowTest, OnlyTheConfirmationEnds) {
  window_->show();

  const struct {
    const char* button;
    std::vector<int> exit_codes;
  } kAnswers[] = {{"取 消", {}}, {"确 定", {0}}};
  for (const auto& answer : kAnswers) {
    SCOPED_TRACE(answer.button);
    QString title;
    AnswerNext<QDialog>([&](QDialog& dialog) {
      title = dialog.windowTitle();
      QTest::mouseClick(dialog.findChild<QPushButton*>(Text(answer.button)), Qt::LeftButton);
    });
    // Page 7 ("退出系统") asks the exit question instead of showing a page.
    window_->OpenModePage(7);  // "退出系统"
    EXPECT_EQ(title, Text("退出程序？"));
    EXPECT_EQ(exit_codes_, answer.exit_codes);
    // The window stays visible in both cases, since the exit only records its code here.
    EXPECT_TRUE(window_->isVisible());
  }
}

}  // namespace
}  // namespace gui
