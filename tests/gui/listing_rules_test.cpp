// The "上架规则" group of the "配置" page: saved by "保存配置", loaded at start.
#include "app/settings/listing_rules.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/list/list_file.h"
#include "app/settings/data_directory.h"
#include "app/settings/ini_file.h"
#include "common/encoding.h"
#include "main_window_fixture.h"

using namespace common::literals;

namespace gui {
namespace {

// UTF-8 to QString, for design names and field texts.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Start may run several times in one test; each run makes a fresh window that reads whatever the
// settings file then holds.
class ListingRulesTest : public MainWindowTest {
 protected:
  // The window as start-up leaves it, on the "配置" page.
  void Start() {
    // Reopen makes a new window and LoadSettings reads the settings file into it; page 5 is the 配置
    // page.
    Reopen();
    window_->LoadSettings();
    window_->OpenModePage(5);
  }

  // A one-line field or the pairs' box, by its design name.
  void Fill(const char* name, const char* utf8) {
    // A one-line field is tried first; any other name must be a plain-text box, or Find fails the
    // test.
    if (auto* line = FindControl<QLineEdit>(*window_, Text(name))) {
      line->setText(Text(utf8));
    } else {
      Find<QPlainTextEdit>(name).setPlainText(Text(utf8));
    }
  }

  QString FieldText(const char* name) {
    if (auto* line = FindControl<QLineEdit>(*window_, Text(name))) return line->text();
    return Find<QPlainTextEdit>(name).toPlainText();
  }

  // Only the path: tests check whether the file exists, and the fixture never creates it.
  std::filesystem::path SettingsFile() const {
    return app::DataFilesIn(home_.Path()).settings_file;
  }
};

TEST_F(ListingRulesTest, SavedRulesReachTheFileTheRunAndAFreshWindow) {
  Start();
  // A rule's fields wait for its box.
  EXPECT_FALSE(Find<QLineEdit>("价格倍数").isEnabled());
  EXPECT_FALSE(Find<QPlainTextEdit>("标题替换").isEnabled());
  // All four boxes start off, so one click each turns them on.
  for (const char* box : {"价格规则", "标题规则", "下载原图", "去除重复宝贝"}) Click(box);
  EXPECT_TRUE(Find<QLineEdit>("价格倍数").isEnabled());
  Fill("价格倍数", "1.5");
  Fill("加价", "-2");
  // Index 3 is the rounding to an ending of .99, shown as "尾数 .99" after reload and saved as
  // "0.99".
  Find<QComboBox>("取整").setCurrentIndex(3);
  Fill("最低价", "9.9");
  // A blank line between pairs is passed over; spaces at the ends go, as
  // options.ini would drop them.
  Fill("标题替换", "包邮=\n\n 正品=专柜正品 ");
  Fill("标题前缀", " 新款 ");
  Fill("标题后缀", "热卖");
  Fill("采集最低价", " 10 ");
  Click("保存配置");
  ASSERT_FALSE(prompts_.Messages().empty());
  EXPECT_EQ(prompts_.Messages().back(), (app::ShownMessage{"已经保存！"_gbk, "提示"_gbk}));

  // Amounts are in micros: 1.5 becomes 1500000, -2 becomes -2000000, 9.9 becomes 9900000 and 10
  // becomes 10 * kMicros. No top price was given, so max_price_micros is nullopt; the blank pair
  // line is dropped and the spaces trimmed.
  const app::ListingRules expected{
      .price = app::PriceRule{.factor_micros = 1500000,
                              .add_micros = -2000000,
                              .rounding = app::PriceRounding::kEndsIn99,
                              .floor_micros = 9900000},
      .title = app::TitleRule{.replacements = {{"包邮"_gbk, ""}, {"正品"_gbk, "专柜正品"_gbk}},
                              .prefix = "新款"_gbk,
                              .suffix = "热卖"_gbk},
      .full_size_images = true,
      .dedupe = true,
      .min_price_micros = 10 * app::kMicros,
      .max_price_micros = std::nullopt};
  EXPECT_EQ(window_->CurrentSettings().listing_rules, expected);
  const app::IniFile file(SettingsFile());
  EXPECT_EQ(app::ReadListingRules(file), expected);
  // Raw values as written: the rounding as "0.99", a pair with an empty replacement as "包邮=", and
  // an empty top price as an empty string.
  const std::pair<const char*, std::string> kKeys[] = {
      {"price_factor", "1.5"},          {"price_add", "-2"}, {"price_round", "0.99"},
      {"title_replace_1", "包邮="_gbk}, {"min_price", "10"}, {"max_price", ""},
  };
  for (const auto& [key, value] : kKeys) EXPECT_EQ(file.Read("RULES", key), value) << key;

  // A fresh window reads the file back: pairs return without the blank line, and prefix and price
  // come back trimmed.
  Start();
  const std::pair<const char*, const char*> kFields[] = {
      {"价格倍数", "1.5"},  {"加价", "-2"},
      {"最低价", "9.9"},    {"标题替换", "包邮=\n正品=专柜正品"},
      {"标题前缀", "新款"}, {"标题后缀", "热卖"},
      {"采集最低价", "10"}, {"采集最高价", ""},
  };
  for (const auto& [name, text] : kFields) EXPECT_EQ(FieldText(name), Text(text)) << name;
  EXPECT_EQ(Find<QComboBox>("取整").currentText(), Text("尾数 .99"));
  for (const char* box : {"价格规则", "标题规则", "下载原图", "去除重复宝贝"}) {
    EXPECT_TRUE(Find<QAbstractButton>(box).isChecked()) << box;
  }
  EXPECT_TRUE(Find<QLineEdit>("价格倍数").isEnabled());

  // Rules switched off again are saved off; their fields are not kept.
  for (const char* box : {"价格规则", "标题规则", "下载原图", "去除重复宝贝"}) Click(box);
  Fill("采集最低价", "");
  Click("保存配置");
  EXPECT_EQ(app::ReadListingRules(file), app::ListingRules{});
  EXPECT_EQ(window_->CurrentSettings().listing_rules, app::ListingRules{});
}

TEST_F(ListingRulesTest, AValueThatDoesNotReadStopsTheSaveBeforeAnyKey) {
  const struct {
    const char* what;
    std::vector<const char*> boxes;
    std::vector<std::pair<const char*, const char*>> fields;
    const char* message;
  } kCases[] = {
      {"a factor with a letter",
       {"价格规则"},
       {{"价格倍数", "1.5x"}},
       "“价格倍数”填写有误：请填写不小于 0 的数字，最多六位小数"},
      {"no factor",
       {"价格规则"},
       {{"价格倍数", ""}},
       "“价格倍数”填写有误：请填写不小于 0 的数字，最多六位小数"},
      {"an amount added that is no number",
       {"价格规则"},
       {{"加价", "abc"}},
       "“加价”填写有误：请填写数字（可以为负数），最多六位小数"},
      {"a floor below zero",
       {"价格规则"},
       {{"最低价", "-1"}},
       "“最低价”填写有误：请填写不小于 0 的数字，最多六位小数"},
      {"a pair without \"=\"",
       {"标题规则"},
       {{"标题替换", "包邮=\n没有等号"}},
       "“查找 → 替换为”第 2 行填写有误：每行写作“查找=替换为”，查找不能为空"},
      {"a pair with nothing to find",
       {"标题规则"},
       {{"标题替换", "=新款"}},
       "“查找 → 替换为”第 1 行填写有误：每行写作“查找=替换为”，查找不能为空"},
      {"a top price with two points",
       {},
       {{"采集最高价", "1.2.3"}},
       "“采集价格范围：最高”填写有误：请填写不小于 0 的数字，最多六位小数"},
      {"a range upside down",
       {},
       {{"采集最低价", "20"}, {"采集最高价", "10"}},
       "“采集价格范围”填写有误：最低价高于最高价"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Start();
    for (const char* box : c.boxes) Click(box);
    for (const auto& [name, text] : c.fields) Fill(name, text);
    // Exactly one message must be added. No settings file may exist afterwards, so nothing is
    // written before every value reads.
    const std::size_t shown = prompts_.Messages().size();
    Click("保存配置");
    ASSERT_EQ(prompts_.Messages().size(), shown + 1);
    EXPECT_EQ(prompts_.Messages().back(),
              (app::ShownMessage{common::Utf8ToGbk(c.message), "提示"_gbk}));
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
    EXPECT_EQ(window_->CurrentSettings().listing_rules, app::ListingRules{});
  }

  // The fields of a rule that is off are not saved, so they need not read.
  Start();
  Fill("价格倍数", "1.5x");
  Click("保存配置");
  EXPECT_EQ(prompts_.Messages().back(), (app::ShownMessage{"已经保存！"_gbk, "提示"_gbk}));
}

// A value of options.ini's [RULES] that does not read would pass for a rule
// left off: "生成数据包" and "添加到列表" say which it is, and start nothing.
TEST_F(ListingRulesTest, AValueThatDoesNotReadStopsRunsAndCollects) {
  // The price rule is on, and its factor uses a comma as the decimal point, which does not read.
  std::filesystem::create_directories(SettingsFile().parent_path());
  app::WriteFileBytes(SettingsFile(), "[RULES]\r\nprice=1\r\nprice_factor=1,5\r\n");
  Start();
  const auto list = home_.Path() / "list.txt";
  // A one-item list file, given to 添加到列表1 through the open-file prompt, so the run has an item to
  // work on.
  app::WriteFileBytes(list, app::FormatListFile({{"name", "", "http://x/item.htm?id=1", "1"}}));
  prompts_.SetNextOpenFileAnswer(common::TextFromPath(list));
  Click("添加到列表1");
  window_->OpenModePage(2);  // the single-item page, whose address box the collect reads
  const app::ShownMessage refusal{
      "配置文件 options.ini 的 [RULES] 中 price_factor=1,5 无法读取（应为不小于 0 的数字，如 "
      "1.35），请在“配置”页重新设置上架规则并保存。"_gbk,
      "提示"_gbk};
  // The run and the collect refuse with the same message, which names the key and value. The
  // button stays enabled and 取消 stays hidden, so nothing started.
  for (const char* button : {"开始", "添加到列表"}) {
    SCOPED_TRACE(button);
    const std::size_t shown = prompts_.Messages().size();
    Click(button);
    ASSERT_EQ(prompts_.Messages().size(), shown + 1);
    EXPECT_EQ(prompts_.Messages().back(), refusal);
    EXPECT_TRUE(Find<QAbstractButton>(button).isEnabled());
    EXPECT_TRUE(Find<QAbstractButton>("取消").isHidden());
  }
  // The desktop folder given to the window stays empty.
  EXPECT_TRUE(std::filesystem::is_empty(desktop_.Path()));
}

}  // namespace
}  // namespace gui
