/*
 * Checks ApplyPriceRule, which multiplies a price by a factor, adds an amount, lifts the result to
 * the floor, rounds it by the chosen mode, and writes two decimals. It also checks
 * ApplyPriceRuleToSkus, which does the same to each SKU price in a sales-attribute string and
 * refuses the whole string if any price is refused. A result at or below 0.00 is refused with
 * nullopt, and text that is not a plain decimal of at most twelve whole digits comes back
 * unchanged. Rules are written as decimal text and parsed by RuleOf.
 */
#include "convert/price_rule.h"

#include <optional>

#include <gtest/gtest.h>

#include "common/encoding.h"

namespace convert {
namespace {

using app::PriceRounding;

// Rule fields as text, defaulting to the neutral rule (factor 1, add 0, cent rounding, floor 0);
// each table row overrides only what its case changes.
struct RuleText {
  std::string_view factor = "1";
  std::string_view add = "0";
  PriceRounding rounding = PriceRounding::kCent;
  std::string_view floor = "0";
};

// Every rule text in the tables must be an amount ParseAmount accepts, because its result is
// dereferenced directly.
app::PriceRule RuleOf(const RuleText& text) {
  return {.factor_micros = *app::ParseAmount(text.factor),
          .add_micros = *app::ParseAmount(text.add),
          .rounding = text.rounding,
          .floor_micros = *app::ParseAmount(text.floor)};
}

// A price the rule takes to 0.00 or below is refused: nothing comes back.
constexpr std::nullopt_t kRefused = std::nullopt;

struct PriceCase {
  const char* name;
  RuleText rule;
  std::string_view price;
  std::optional<std::string_view> expected;
};

constexpr PriceRounding kCent = PriceRounding::kCent;
constexpr PriceRounding kYuan = PriceRounding::kYuan;
constexpr PriceRounding k9 = PriceRounding::kEndsIn9;
constexpr PriceRounding k99 = PriceRounding::kEndsIn99;
// kEndsIn9 raises a price to the next one ending in .90, kEndsIn99 to the next ending in .99, and
// kEndsIn9Yuan to the next whole price ending in 9. A price that already ends that way stays, so
// 29 stays 29.00 but 30 becomes 39.00.
constexpr PriceRounding k9Yuan = PriceRounding::kEndsIn9Yuan;

// clang-format off
const PriceCase kPriceCases[] = {
    {"neutral rule writes two decimals", {}, "23", "23.00"},
    {"neutral rule keeps cents", {}, "23.45", "23.45"},
    {"factor", {.factor = "1.35"}, "10.00", "13.50"},
    {"factor rounds half up", {.factor = "1.35"}, "9.99", "13.49"},
    {"half a cent goes up, exactly", {}, "1.005", "1.01"},
    {"just under half a cent goes down", {}, "12.344999999999", "12.34"},
    {"add", {.add = "5"}, "10", "15.00"},
    {"negative add", {.add = "-3.5"}, "10", "6.50"},
    {"factor then add", {.factor = "2", .add = "0.01"}, "4.5", "9.01"},
    {"yuan down", {.rounding = kYuan}, "23.49", "23.00"},
    {"yuan half up", {.rounding = kYuan}, "23.5", "24.00"},
    {"ends in .9 up", {.rounding = k9}, "23.45", "23.90"},
    {"ends in .9 past .9", {.rounding = k9}, "23.95", "24.90"},
    {"ends in .9 already", {.rounding = k9}, "23.9", "23.90"},
    {"ends in .9 a hair past", {.rounding = k9}, "23.90000000001", "24.90"},
    {"ends in .99 up", {.rounding = k99}, "23.45", "23.99"},
    {"ends in .99 from whole", {.rounding = k99}, "24", "24.99"},
    {"ends in .99 already", {.rounding = k99}, "23.99", "23.99"},
    {"ends in 9 yuan up", {.rounding = k9Yuan}, "23.45", "29.00"},
    {"ends in 9 yuan already", {.rounding = k9Yuan}, "29", "29.00"},
    {"ends in 9 yuan from ten", {.rounding = k9Yuan}, "30", "39.00"},
    {"ends in 9 yuan a hair past", {.rounding = k9Yuan}, "29.0000001", "39.00"},
    {"rounding after the factor", {.factor = "3", .rounding = k9}, "0.3333333333333", "1.90"},
    {"floor lifts", {.floor = "10"}, "5", "10.00"},
    {"floor below the price", {.floor = "10"}, "12", "12.00"},
    {"floor then .99", {.rounding = k99, .floor = "20"}, "15", "20.99"},
    {"floor then 9 yuan", {.rounding = k9Yuan, .floor = "10"}, "1", "19.00"},
    {"floor then .9", {.rounding = k9, .floor = "20"}, "3", "20.90"},
    {"floor of a fraction of a cent", {.floor = "9.995"}, "1", "10.00"},
    {"floor rounded to the yuan may end under it", {.rounding = kYuan, .floor = "20.4"}, "1",
     "20.00"},
    {"floor lifts a negative intermediate", {.add = "-5", .floor = "1"}, "2", "1.00"},
    {"floor lifts a negative intermediate, then .99", {.add = "-5", .rounding = k99, .floor = "1"},
     "2", "1.99"},
    {"zero plus add", {.add = "5"}, "0", "5.00"},
    {"zero with floor", {.floor = "3"}, "0.00", "3.00"},
    {"a hair above zero rounds up to .99", {.factor = "0.000001", .rounding = k99},
     "0.0000001", "0.99"},
    {"zero is refused", {}, "0", kRefused},
    {"zero is not rounded up", {.rounding = k9Yuan}, "0", kRefused},
    {"add to exactly zero", {.add = "-2"}, "2", kRefused},
    {"negative add below zero, ends in .99", {.add = "-5", .rounding = k99}, "2", kRefused},
    {"negative add below zero, ends in .9", {.add = "-5", .rounding = k9}, "2", kRefused},
    {"negative add below zero, ends in 9 yuan", {.add = "-5", .rounding = k9Yuan}, "2", kRefused},
    {"yuan rounds 0.40 to zero", {.rounding = kYuan}, "0.40", kRefused},
    {"cent rounds half a cent less a hair to zero", {}, "0.004999", kRefused},
    {"zero factor", {.factor = "0"}, "12", kRefused},
    {"a floor of zero is none", {.add = "-20", .floor = "0"}, "12", kRefused},
    {"leading zeros", {}, "0000000000000012.5", "12.50"},
    {"no whole digits", {}, ".5", "0.50"},
    {"largest prices stay exact", {.factor = "1000000"}, "999999999999.99",
     "999999999999990000.00"},
    {"empty", {.factor = "2"}, "", ""},
    {"words", {.factor = "2"}, "abc", "abc"},
    {"a point alone", {.factor = "2"}, ".", "."},
    {"two points", {.factor = "2"}, "12.3.4", "12.3.4"},
    {"sign", {.factor = "2"}, "-5", "-5"},
    {"exponent", {.factor = "2"}, "1e3", "1e3"},
    {"blank", {.factor = "2"}, " 12", " 12"},
    {"thirteen whole digits", {.factor = "2"}, "1234567890123", "1234567890123"},
};
// clang-format on

TEST(PriceRule, MarksUpRoundsAndFloors) {
  // Traces: factor 1.35 on 9.99 gives 13.4865, which rounds half up to 13.49. Factor 2 then add
  // 0.01 on 4.5 gives 9.01, so the factor comes first. Add -5 on 2 gives -3, which floor 1 lifts
  // to 1.00, so the floor comes before the refusal.
  for (const PriceCase& c : kPriceCases) {
    SCOPED_TRACE(c.name);
    // expected is nullopt for a refused price and the unchanged text for input that is no price,
    // so one comparison covers both.
    EXPECT_EQ(ApplyPriceRule(RuleOf(c.rule), c.price), c.expected);
  }
}

// GBK bytes that are not digits come back untouched, even under a rule that would lower a price.
TEST(PriceRule, TextThatIsNoPriceStaysByteForByte) {
  const std::string price = common::Utf8ToGbk("面议");
  EXPECT_EQ(ApplyPriceRule(RuleOf({.add = "-5"}), price), price);
}

// sku_props holds entries of the form price:quantity:outer id:properties, each ended by a
// semicolon, with one more semicolon at the end; only an entry's first field is priced.
struct SkuCase {
  const char* name;
  RuleText rule;
  std::string_view sku_props;
  std::optional<std::string_view> expected;
};

// clang-format off
const SkuCase kSkuCases[] = {
    {"one property each", {.factor = "2"}, "10.00:5:A1:100:11;12.00:0::100:12;;",
     "20.00:5:A1:100:11;24.00:0::100:12;;"},
    // The second pair of an SKU's properties holds one colon: it is no price.
    {"two properties each", {.factor = "2"},
     "10.00:5:G0:1627207:28341;20509:28314;11.5:3::1627207:28340;20509:28315;;",
     "20.00:5:G0:1627207:28341;20509:28314;23.00:3::1627207:28340;20509:28315;;"},
    {"no properties", {.factor = "2"}, "9.00:1::;;", "18.00:1::;;"},
    {"price that is no number", {.factor = "2"}, "abc:1::1:2;3:1::1:3;;",
     "abc:1::1:2;6.00:1::1:3;;"},
    {"no SKUs", {.factor = "2"}, ";", ";"},
    {"sales attributes left out", {.factor = "2"}, "", ""},
    {"the last SKU below zero", {.add = "-10"}, "30.00:5::1:2;12.00:1::1:3;9.50:1::1:4;;",
     kRefused},
    {"the first SKU rounded to zero", {.rounding = kYuan}, "0.40:5::1:2;12.00:1::1:3;;",
     kRefused},
    {"a zero SKU price", {}, "0.00:5::1:2;;", kRefused},
    {"the floor lifts every SKU", {.add = "-10", .rounding = k99, .floor = "5"},
     "30.00:5::1:2;9.50:1::1:4;;", "20.99:5::1:2;5.99:1::1:4;;"},
    // A property pair is no price, even one that reads "0:0".
    {"a zero property pair", {.add = "-1"}, "3:1::1:2;0:0;;", "2.00:1::1:2;0:0;;"},
};
// clang-format on

TEST(PriceRule, EverySkuPriceAndNothingElse) {
  for (const SkuCase& c : kSkuCases) {
    SCOPED_TRACE(c.name);
    // Trace of the floor case: 30.00-10 gives 20, rounded to 20.99; 9.50-10 gives -0.50, lifted to
    // 5 and then rounded to 5.99. A price that is no number stays as it is while the other prices
    // still change.
    EXPECT_EQ(ApplyPriceRuleToSkus(RuleOf(c.rule), c.sku_props), c.expected);
  }
}

}  // namespace
}  // namespace convert
