#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class IniFile;

// Changes a seller sets once and every run applies: the price, the title, the
// pictures, and which items collection adds. All are off by default; with all
// off, lists and packages are byte for byte what they were without them.

// Money and factors are held exactly, in millionths: 1.35 is 1350000.
inline constexpr std::int64_t kMicros = 1000000;

// How a marked-up price is rounded.
enum class PriceRounding {
  kCent,         // "0.01": to the nearest cent
  kYuan,         // "1": to the nearest whole yuan
  kEndsIn9,      // "0.9": up to the nearest price ending in .9
  kEndsIn99,     // "0.99": up to the nearest price ending in .99
  kEndsIn9Yuan,  // "9": up to the nearest whole price ending in 9
};

// new price = source price × factor + add, then at least floor, then rounded, so
// a floored price still ends as the rounding says; a result of 0.00 or less is
// no price (the item fails).
struct PriceRule {
  std::int64_t factor_micros = kMicros;
  std::int64_t add_micros = 0;  // may be negative
  PriceRounding rounding = PriceRounding::kCent;
  std::int64_t floor_micros = 0;  // 0: no floor

  bool operator==(const PriceRule&) const = default;
};

// One "find → replace" pair of the title rule; plain GBK text, find not empty.
struct TitleReplacement {
  std::string find;
  std::string replace;

  bool operator==(const TitleReplacement&) const = default;
};

// The marketplace's title limit, in GBK bytes.
inline constexpr std::size_t kTitleLimitBytes = 60;

// Applied after the title's own clean-ups: the pairs in order, then the prefix
// and the suffix, then a cut to kTitleLimitBytes that never splits a character.
struct TitleRule {
  std::vector<TitleReplacement> replacements;
  std::string prefix;  // GBK
  std::string suffix;  // GBK

  bool operator==(const TitleRule&) const = default;
};

struct ListingRules {
  std::optional<PriceRule> price;  // none: prices as the item says
  std::optional<TitleRule> title;  // none: titles as cleaned, uncut
  bool full_size_images = false;   // "下载原图": image addresses without their size suffix
  bool dedupe = false;             // "去除重复宝贝": an ID already listed is not added again
  // Collection adds only rows whose price lies within these bounds (inclusive).
  std::optional<std::int64_t> min_price_micros;
  std::optional<std::int64_t> max_price_micros;

  bool operator==(const ListingRules&) const = default;
};

// "12", "1.35", "-5", ".5" with at most six decimals; nothing for any other
// text (blanks, signs alone, exponents, a second point, an overflow).
std::optional<std::int64_t> ParseAmount(std::string_view text);
// The shortest text ParseAmount reads back: "1.35", "12", "-5".
std::string FormatAmount(std::int64_t micros);

// "0.01", "1", "0.9", "0.99" or "9".
std::optional<PriceRounding> ParseRounding(std::string_view text);
std::string_view RoundingText(PriceRounding rounding);

// "FIND=REPLACE", split at the first "=": FIND cannot hold "=" and is not empty.
std::optional<TitleReplacement> ParseReplacement(std::string_view text);

// The section [RULES] of options.ini. A value that does not read turns its
// rule off rather than guessing; FindRulesProblem tells of it, so that no run
// takes the rule for one left off.
ListingRules ReadListingRules(const IniFile& file);

// What a value of [RULES] must be to read.
enum class RulesValueKind {
  kFlag,         // "0" or "1"
  kAmount,       // as ParseAmount reads it
  kNotNegative,  // as ParseAmount reads it, not below 0
  kRounding,     // as ParseRounding reads it
  kReplacement,  // as ParseReplacement reads it
};

// A value of [RULES] that is there but does not read.
struct RulesProblem {
  std::string key;
  std::string value;  // GBK, as the file has it
  RulesValueKind expected = RulesValueKind::kFlag;

  bool operator==(const RulesProblem&) const = default;
};

// The first value of [RULES] that does not read, every key of the section
// weighed whether its rule is on or not; nothing when all read. An empty
// value reads: it leaves its rule off, or its default.
std::optional<RulesProblem> FindRulesProblem(const IniFile& file);
// "options.ini [RULES] KEY=VALUE does not read: expected ...", the value as
// the file has it.
std::string RulesProblemLine(const RulesProblem& problem);
// Writes every key of the section; nothing when written, else why not.
[[nodiscard]] std::optional<std::string> WriteListingRules(const IniFile& file,
                                                           const ListingRules& rules);

// One GBK line for each rule that is on, in a fixed order; none when all are off.
std::vector<std::string> DescribeListingRules(const ListingRules& rules);

}  // namespace app
