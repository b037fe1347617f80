/*
 * Tests for the listing rules: amounts read as exact counts of millionths, price roundings, title
 * replacement pairs, the rules' round trip through the [RULES] section of an INI file, the search
 * for the first value that does not read, the described lines for each rule that is on, and saving
 * and reloading through SettingsFile. The last two tests use the settings fixture, whose controls,
 * prompts and file paths the SettingsFile is built over.
 */
#include "app/settings/listing_rules.h"

#include <filesystem>
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/settings/ini_file.h"
#include "app/settings/settings_file.h"
#include "common/encoding.h"
#include "settings_fixture.h"
#include "temp_folder.h"

using namespace common::literals;
using namespace std::string_literals;
using testing::ElementsAre;

namespace app {
namespace {

// A million micros make one unit: "1.35" reads as 1350000 and "0.000001" as 1. At most six
// decimals and twelve integer digits read ("0.0000001" and "1000000000000" fail), and a plus sign,
// spaces, exponents or a second point make the whole text fail, never a partial value.
TEST(ListingRulesTest, AmountsReadExactlyOrNotAtAll) {
  const struct {
    const char* text;
    std::optional<std::int64_t> micros;
  } cases[] = {
      {"12", 12 * kMicros},
      {"1.35", 1350000},
      {"-5", -5 * kMicros},
      {".5", 500000},
      {"7.", 7 * kMicros},
      {"0.000001", 1},
      {"999999999999.999999", 999999999999 * kMicros + 999999},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"+1", std::nullopt},
      {"1e3", std::nullopt},
      {"1.2.3", std::nullopt},
      {"0.0000001", std::nullopt},
      {"1000000000000", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseAmount(c.text), c.micros) << c.text;
    if (c.micros) {
      // Every amount that reads must also survive FormatAmount and a second ParseAmount unchanged.
      EXPECT_EQ(ParseAmount(FormatAmount(*c.micros)), c.micros) << c.text;
    }
  }
  // FormatAmount drops trailing zeros and the bare point: 1350000 gives "1.35", not "1.350000",
  // and zero gives "0".
  EXPECT_EQ(FormatAmount(1350000), "1.35");
  EXPECT_EQ(FormatAmount(-500000), "-0.5");
  EXPECT_EQ(FormatAmount(0), "0");
}

TEST(ListingRulesTest, RoundingsAndReplacementsReadTheirTexts) {
  // Exactly these five rounding texts read, each coming back unchanged from RoundingText; "0.1"
  // does not read.
  for (const char* text : {"0.01", "1", "0.9", "0.99", "9"}) {
    const auto rounding = ParseRounding(text);
    ASSERT_TRUE(rounding) << text;
    EXPECT_EQ(RoundingText(*rounding), text);
  }
  EXPECT_FALSE(ParseRounding("0.1"));
  EXPECT_EQ(ParseReplacement("包邮=特价"_gbk), (TitleReplacement{"包邮"_gbk, "特价"_gbk}));
  // A replacement splits at its first '=': the left side must not be empty, while the right may be
  // empty or hold more '=' signs.
  EXPECT_EQ(ParseReplacement("a=b=c"), (TitleReplacement{"a", "b=c"}));
  EXPECT_EQ(ParseReplacement("gone="), (TitleReplacement{"gone", ""}));
  EXPECT_FALSE(ParseReplacement("=x"));
  EXPECT_FALSE(ParseReplacement("no pair"));
}

// Every field differs from its default, so a round trip that loses any key shows up as a mismatch.
// The maximum 200500000 is 200.5 in units, as the description test expects.
const ListingRules kEveryRule = {
    .price = PriceRule{.factor_micros = 1300000,
                       .add_micros = -2500000,
                       .rounding = PriceRounding::kEndsIn99,
                       .floor_micros = 9900000},
    .title = TitleRule{.replacements = {{"旗舰店"_gbk, ""}, {"正品"_gbk, "好货"_gbk}},
                       .prefix = "【新】"_gbk,
                       .suffix = "包邮"_gbk},
    .full_size_images = true,
    .dedupe = true,
    .min_price_micros = 10 * kMicros,
    .max_price_micros = 200500000,
};

TEST(ListingRulesTest, EveryRuleReadsBackAndAShorterListForgetsTheOldPairs) {
  TempFolder folder;
  const IniFile file(folder.Path() / "options.ini");
  // With no file yet, the rules read as the defaults.
  EXPECT_EQ(ReadListingRules(file), ListingRules{});

  ASSERT_EQ(WriteListingRules(file, kEveryRule), std::nullopt);
  EXPECT_EQ(ReadListingRules(file), kEveryRule);

  auto fewer = kEveryRule;
  // Dropping the last pair checks that a shorter write does not leave the second title_replace key
  // behind to be read back.
  fewer.title->replacements.pop_back();
  fewer.price.reset();
  fewer.max_price_micros.reset();
  ASSERT_EQ(WriteListingRules(file, fewer), std::nullopt);
  EXPECT_EQ(ReadListingRules(file), fewer);

  // Writing empty rules must read back as the defaults, so switched-off rules leave nothing that
  // turns them on again.
  ASSERT_EQ(WriteListingRules(file, {}), std::nullopt);
  EXPECT_EQ(ReadListingRules(file), ListingRules{});
}

TEST(ListingRulesTest, AValueThatDoesNotReadTurnsItsRuleOff) {
  TempFolder folder;
  const IniFile file(folder.Path() / "options.ini");
  WriteFileBytes(file.Path(),
                 "[RULES]\r\nprice=1\r\nprice_round=0.5\r\ntitle=1\r\ntitle_replace_1=nopair\r\n"
                 "dedupe=yes\r\nmin_price=cheap\r\nmax_price=100\r\n");
  // A bad value turns off only its own rule: price_round=0.5 switches price off and the pair
  // without '=' switches title off. dedupe=yes reads as false and min_price=cheap as no minimum,
  // while max_price=100 still reads.
  EXPECT_EQ(ReadListingRules(file), (ListingRules{.price = std::nullopt,
                                                  .title = std::nullopt,
                                                  .full_size_images = false,
                                                  .dedupe = false,
                                                  .min_price_micros = std::nullopt,
                                                  .max_price_micros = 100 * kMicros}));
  // A rule switched on with nothing else set takes the neutral values.
  WriteFileBytes(file.Path(), "[RULES]\r\nprice=1\r\ntitle=1\r\n");
  // The neutral values are those of a default-constructed PriceRule and TitleRule.
  EXPECT_EQ(ReadListingRules(file).price, PriceRule{});
  EXPECT_EQ(ReadListingRules(file).title, TitleRule{});
}

// Each key of the section, whether its rule is on or not; an empty value
// reads, as a rule left off.
TEST(ListingRulesTest, FindsTheFirstValueThatDoesNotRead) {
  const struct {
    // The text is converted to GBK before writing, which is why the expected values with Chinese
    // text use the _gbk literal. Each expected problem holds the key, its raw value and the kind
    // of value wanted; price_factor=-1 is reported even with price=0.
    const char* rules;  // the lines of [RULES], UTF-8
    std::optional<RulesProblem> problem;
  } cases[] = {
      {"", std::nullopt},
      {"price=\r\nprice_factor=\r\ntitle_replace_1=\r\nmin_price=\r\n", std::nullopt},
      {"price=1\r\nprice_factor=1.35\r\nprice_add=-2\r\nprice_round=0.99\r\n"
       "price_floor=9.9\r\ntitle=0\r\ntitle_replace_1=a=\r\ntitle_prefix==\r\n"
       "full_size_images=1\r\ndedupe=0\r\nmin_price=-1\r\nmax_price=100\r\n",
       std::nullopt},
      {"price=1\r\nprice_factor=1,5\r\n",
       RulesProblem{"price_factor", "1,5", RulesValueKind::kNotNegative}},
      {"price=0\r\nprice_factor=-1\r\n",
       RulesProblem{"price_factor", "-1", RulesValueKind::kNotNegative}},
      {"price_add=+2\r\n", RulesProblem{"price_add", "+2", RulesValueKind::kAmount}},
      {"price_round=7\r\n", RulesProblem{"price_round", "7", RulesValueKind::kRounding}},
      {"price_floor=5元\r\n", RulesProblem{"price_floor", "5元"_gbk, RulesValueKind::kNotNegative}},
      {"price=yes\r\n", RulesProblem{"price", "yes", RulesValueKind::kFlag}},
      {"title=2\r\n", RulesProblem{"title", "2", RulesValueKind::kFlag}},
      {"full_size_images=真\r\n",
       RulesProblem{"full_size_images", "真"_gbk, RulesValueKind::kFlag}},
      {"dedupe=true\r\n", RulesProblem{"dedupe", "true", RulesValueKind::kFlag}},
      {"min_price=cheap\r\n", RulesProblem{"min_price", "cheap", RulesValueKind::kAmount}},
      {"max_price=1e3\r\n", RulesProblem{"max_price", "1e3", RulesValueKind::kAmount}},
      {"title_replace_1==\r\n", RulesProblem{"title_replace_1", "=", RulesValueKind::kReplacement}},
      {"title_replace_1=a=b\r\ntitle_replace_2=nopair\r\n",
       RulesProblem{"title_replace_2", "nopair", RulesValueKind::kReplacement}},
      // Pairs after an empty one are not read, so they cannot fail to.
      {"title_replace_1=a=b\r\ntitle_replace_3=nopair\r\n", std::nullopt},
  };
  TempFolder folder;
  const IniFile file(folder.Path() / "options.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    // The same file is rewritten for each case, so no case sees an earlier one's keys.
    WriteFileBytes(file.Path(), common::Utf8ToGbk("[RULES]\r\n"s + c.rules));
    EXPECT_EQ(FindRulesProblem(file), c.problem);
  }
  // The one-line message names the file, the section, the key and its value, then what kind of
  // value was expected.
  EXPECT_EQ(RulesProblemLine({"price_factor", "1,5", RulesValueKind::kNotNegative}),
            "options.ini [RULES] price_factor=1,5 does not read: expected a number like 1.35, "
            "not below 0");
}

TEST(ListingRulesTest, DescribesEachRuleThatIsOn) {
  // No rule on means no lines at all.
  EXPECT_TRUE(DescribeListingRules({}).empty());
  // One line per rule that is on, in the order price, title, full-size images, dedupe, price
  // filter; the title line also names a 60-byte cut that no field of kEveryRule sets.
  EXPECT_THAT(
      DescribeListingRules(kEveryRule),
      ElementsAre("价格规则：原价 × 1.3 - 2.5，尾数取 .99，最低 9.9 元"_gbk,
                  "标题规则：替换 2 项，前缀“【新】”，后缀“包邮”，截到 60 字节"_gbk, "下载原图"_gbk,
                  "去除重复宝贝"_gbk, "价格筛选：不低于 10 元，不高于 200.5 元"_gbk));
}

class ListingRulesSaveTest : public SettingsTest {
 protected:
  SettingsFile settings_{ui_thread_, controls_.options, controls_.replacement_link_box, prompts_,
                         files_.settings_file};
};

TEST_F(ListingRulesSaveTest, SavedRulesAreTheRunsAndLoadBack) {
  settings_.LoadSettings();
  settings_.SetListingRules(kEveryRule);
  settings_.SaveSettings();
  // After a save, Current() carries the rules that were set.
  EXPECT_EQ(settings_.Current().listing_rules, kEveryRule);

  HeadlessSettingsControls fresh;
  // A second SettingsFile over fresh controls can only get the rules from the file, so this proves
  // they were written there.
  SettingsFile reloaded(ui_thread_, fresh.options, fresh.replacement_link_box, prompts_,
                        files_.settings_file);
  reloaded.LoadSettings();
  EXPECT_EQ(reloaded.Current().listing_rules, kEveryRule);

  // Switched off again, they are written off: the section stays, read as no rules.
  reloaded.SetListingRules({});
  reloaded.SaveSettings();
  // The first SettingsFile reloads from disk and sees the rules that the other one switched off.
  settings_.LoadSettings();
  EXPECT_EQ(settings_.Current().listing_rules, ListingRules{});
}

// The box names the value until a save writes the rules the window shows.
TEST_F(ListingRulesSaveTest, AValueThatDoesNotReadIsToldUntilSaved) {
  // The options folder must exist before the settings file can be written into it.
  std::filesystem::create_directories(files_.options_folder);
  WriteFileBytes(files_.settings_file, "[RULES]\r\nprice=1\r\nprice_factor=1,5\r\n");
  settings_.LoadSettings();
  EXPECT_EQ(settings_.Current().rules_problem,
            "配置文件 options.ini 的 [RULES] 中 price_factor=1,5 无法读取（应为不小于 0 的数字，如 "
            "1.35），请在“配置”页重新设置上架规则并保存。"_gbk);
  // While a value does not read, the rules in use stay the defaults.
  EXPECT_EQ(settings_.Current().listing_rules, ListingRules{});

  SetPage({{}, true, 2, {OptionRadioButton::kFormat5, OptionRadioButton::kRemoveLinks}, ""});
  settings_.SaveSettings();
  EXPECT_EQ(settings_.Current().rules_problem, "");
  // After the save, the file itself no longer holds a value that does not read.
  EXPECT_EQ(FindRulesProblem(IniFile(files_.settings_file)), std::nullopt);
}

}  // namespace
}  // namespace app
