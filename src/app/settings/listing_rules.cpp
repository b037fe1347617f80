/*
 * Reads, checks, writes and describes the listing rules kept in options.ini's [RULES] section.
 * Amounts are held as int64 counts of kMicros per whole unit and travel as decimal text through
 * ParseAmount and FormatAmount. Roundings travel through one table in both directions.
 * ReadListingRules turns missing or unreadable parts into absent rules, and FindRulesProblem names
 * the first value that does not read. WriteListingRules sets every key one at a time.
 * DescribeListingRules turns the rules into GBK summary lines.
 */
#include "app/settings/listing_rules.h"

#include <array>
#include <utility>

#include "app/settings/ini_file.h"
#include "common/encoding.h"

using namespace common::literals;

namespace app {
namespace {

constexpr const char* kSection = "RULES";
// This is the most fraction digits ParseAmount accepts and the width FormatAmount pads the
// fraction to.
constexpr int kDecimals = 6;
// Twelve digits of whole yuan keep every product of two amounts' parts in range
// when a caller multiplies in 128 bits, and no price comes near them.
constexpr int kMaxWholeDigits = 12;

// A single table for both directions keeps the text that is written the same as the text that is
// parsed.
constexpr std::array<std::pair<PriceRounding, std::string_view>, 5> kRoundingTexts = {{
    {PriceRounding::kCent, "0.01"},
    {PriceRounding::kYuan, "1"},
    {PriceRounding::kEndsIn9, "0.9"},
    {PriceRounding::kEndsIn99, "0.99"},
    {PriceRounding::kEndsIn9Yuan, "9"},
}};

std::string Flag(bool on) { return on ? "1" : "0"; }

std::string OptionalAmount(const std::optional<std::int64_t>& micros) {
  return micros ? FormatAmount(*micros) : std::string();
}

std::string ReplacementKey(std::size_t number) { return "title_replace_" + std::to_string(number); }

// The rule exists only when "price" is exactly "1". Missing keys default to a factor of 1, an
// addition of 0, cent rounding and a floor of 0. Any part that does not read, or a negative factor
// or floor, drops the whole rule rather than defaulting that part.
std::optional<PriceRule> ReadPriceRule(const IniFile& file) {
  if (file.Read(kSection, "price") != "1") return std::nullopt;
  const auto factor = ParseAmount(file.Read(kSection, "price_factor", "1"));
  const auto add = ParseAmount(file.Read(kSection, "price_add", "0"));
  const auto rounding = ParseRounding(file.Read(kSection, "price_round", "0.01"));
  const auto floor = ParseAmount(file.Read(kSection, "price_floor", "0"));
  if (!factor || !add || !rounding || !floor || *factor < 0 || *floor < 0) return std::nullopt;
  return PriceRule{
      .factor_micros = *factor, .add_micros = *add, .rounding = *rounding, .floor_micros = *floor};
}

std::optional<TitleRule> ReadTitleRule(const IniFile& file) {
  if (file.Read(kSection, "title") != "1") return std::nullopt;
  TitleRule rule{.replacements = {},
                 .prefix = file.Read(kSection, "title_prefix"),
                 .suffix = file.Read(kSection, "title_suffix")};
  // Pairs are read from number 1 up to the first empty one: with only _1 and _3 set, only _1 is
  // used. A malformed pair drops the whole title rule.
  for (std::size_t number = 1;; ++number) {
    const auto text = file.Read(kSection, ReplacementKey(number));
    if (text.empty()) break;
    auto replacement = ParseReplacement(text);
    if (!replacement) return std::nullopt;
    rule.replacements.push_back(std::move(*replacement));
  }
  return rule;
}

// An empty bound is no bound. One that does not parse is none as well.
std::optional<std::int64_t> ReadBound(const IniFile& file, const char* key) {
  const auto text = file.Read(kSection, key);
  if (text.empty()) return std::nullopt;
  return ParseAmount(text);
}

bool Reads(std::string_view text, RulesValueKind kind) {
  switch (kind) {
    case RulesValueKind::kFlag:
      return text == "0" || text == "1";
    case RulesValueKind::kAmount:
      return ParseAmount(text).has_value();
    case RulesValueKind::kNotNegative:
      // An unreadable amount becomes -1, so it fails this check too.
      return ParseAmount(text).value_or(-1) >= 0;
    case RulesValueKind::kRounding:
      return ParseRounding(text).has_value();
    case RulesValueKind::kReplacement:
      return ParseReplacement(text).has_value();
  }
  // This return covers values outside the listed enumerators.
  return false;
}

std::string_view ExpectedText(RulesValueKind kind) {
  switch (kind) {
    case RulesValueKind::kFlag:
      return "0 or 1";
    case RulesValueKind::kAmount:
      return "a number like 1.35";
    case RulesValueKind::kNotNegative:
      return "a number like 1.35, not below 0";
    case RulesValueKind::kRounding:
      return "0.01, 1, 0.9, 0.99 or 9";
    case RulesValueKind::kReplacement:
      return "FIND=REPLACE, FIND not empty";
  }
  return {};
}

}  // namespace

// "-1.35" gives a whole part of 1 and a fraction of 35 over two digits, scaled to 350000, for
// -(kMicros + 350000). "5." and ".5" read. ".", "-", "+1" and "1e3" do not.
std::optional<std::int64_t> ParseAmount(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  std::int64_t whole = 0;
  int whole_digits = 0;
  std::size_t at = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    if (++whole_digits > kMaxWholeDigits) return std::nullopt;
    whole = whole * 10 + (text[at] - '0');
  }
  std::int64_t fraction = 0;
  int fraction_digits = 0;
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      if (++fraction_digits > kDecimals) return std::nullopt;
      fraction = fraction * 10 + (text[at] - '0');
    }
  }
  if (at != text.size() || whole_digits + fraction_digits == 0) return std::nullopt;
  // Scales the fraction up to six digits: ".5" becomes 500000.
  for (int i = fraction_digits; i < kDecimals; ++i) fraction *= 10;
  const std::int64_t micros = whole * kMicros + fraction;
  return negative ? -micros : micros;
}

// The remainder is padded on the left to six digits and its trailing zeros are cut: a remainder of
// 350000 gives ".35", 5 gives ".000005", and 0 adds nothing.
std::string FormatAmount(std::int64_t micros) {
  std::string text = micros < 0 ? "-" : "";
  // Negated as unsigned, so the most negative value has a magnitude too.
  const auto magnitude =
      micros < 0 ? 0 - static_cast<std::uint64_t>(micros) : static_cast<std::uint64_t>(micros);
  text += std::to_string(magnitude / kMicros);
  std::string fraction = std::to_string(magnitude % kMicros);
  fraction.insert(0, kDecimals - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

std::optional<PriceRounding> ParseRounding(std::string_view text) {
  for (const auto& [rounding, rounding_text] : kRoundingTexts) {
    if (text == rounding_text) return rounding;
  }
  return std::nullopt;
}

// A value missing from the table gives empty text.
std::string_view RoundingText(PriceRounding rounding) {
  for (const auto& [candidate, text] : kRoundingTexts) {
    if (candidate == rounding) return text;
  }
  return {};
}

// The split is at the first "=", so FIND cannot hold "=" but REPLACE can: "a=b=c" gives "a" and
// "b=c". "a=" replaces with nothing, and "=x" is rejected.
std::optional<TitleReplacement> ParseReplacement(std::string_view text) {
  const auto equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) return std::nullopt;
  return TitleReplacement{std::string(text.substr(0, equals)),
                          std::string(text.substr(equals + 1))};
}

// A flag is on only when its value is exactly "1". Each part is read on its own, so one bad key
// disables only its own rule.
ListingRules ReadListingRules(const IniFile& file) {
  return {.price = ReadPriceRule(file),
          .title = ReadTitleRule(file),
          .full_size_images = file.Read(kSection, "full_size_images") == "1",
          .dedupe = file.Read(kSection, "dedupe") == "1",
          .min_price_micros = ReadBound(file, "min_price"),
          .max_price_micros = ReadBound(file, "max_price")};
}

std::optional<RulesProblem> FindRulesProblem(const IniFile& file) {
  // The prefix and the suffix are any text; each other key is here.
  static constexpr std::pair<const char*, RulesValueKind> kKeys[] = {
      {"price", RulesValueKind::kFlag},
      {"price_factor", RulesValueKind::kNotNegative},
      {"price_add", RulesValueKind::kAmount},
      {"price_round", RulesValueKind::kRounding},
      {"price_floor", RulesValueKind::kNotNegative},
      {"title", RulesValueKind::kFlag},
      {"full_size_images", RulesValueKind::kFlag},
      {"dedupe", RulesValueKind::kFlag},
      {"min_price", RulesValueKind::kAmount},
      {"max_price", RulesValueKind::kAmount},
  };
  // Problems are found in table order, and only the first is returned. An empty value is skipped
  // because a missing key reads the same.
  for (const auto& [key, kind] : kKeys) {
    auto value = file.Read(kSection, key);
    if (!value.empty() && !Reads(value, kind)) return RulesProblem{key, std::move(value), kind};
  }
  // The pairs end at the first empty one, as ReadTitleRule reads them.
  for (std::size_t number = 1;; ++number) {
    std::string key = ReplacementKey(number);
    auto value = file.Read(kSection, key);
    if (value.empty()) return std::nullopt;
    if (!ParseReplacement(value)) {
      return RulesProblem{std::move(key), std::move(value), RulesValueKind::kReplacement};
    }
  }
}

std::string RulesProblemLine(const RulesProblem& problem) {
  // The line quotes the value exactly as it was read.
  return "options.ini [" + std::string(kSection) + "] " + problem.key + "=" + problem.value +
         " does not read: expected " + std::string(ExpectedText(problem.expected));
}

std::optional<std::string> WriteListingRules(const IniFile& file, const ListingRules& rules) {
  // An absent rule still writes the fields of a value-initialised rule, with its flag set to 0, so
  // every key is present in the file.
  const PriceRule price = rules.price.value_or(PriceRule{});
  const TitleRule title = rules.title.value_or(TitleRule{});
  std::vector<std::pair<std::string, std::string>> keys = {
      {"price", Flag(rules.price.has_value())},
      {"price_factor", FormatAmount(price.factor_micros)},
      {"price_add", FormatAmount(price.add_micros)},
      {"price_round", std::string(RoundingText(price.rounding))},
      {"price_floor", FormatAmount(price.floor_micros)},
      {"title", Flag(rules.title.has_value())},
      {"title_prefix", title.prefix},
      {"title_suffix", title.suffix},
  };
  for (std::size_t i = 0; i < title.replacements.size(); ++i) {
    const auto& [find, replace] = title.replacements[i];
    keys.emplace_back(ReplacementKey(i + 1), find + "=" + replace);
  }
  // An empty key ends the pairs, so those of an older, longer list are not read.
  keys.emplace_back(ReplacementKey(title.replacements.size() + 1), "");
  keys.emplace_back("full_size_images", Flag(rules.full_size_images));
  keys.emplace_back("dedupe", Flag(rules.dedupe));
  keys.emplace_back("min_price", OptionalAmount(rules.min_price_micros));
  keys.emplace_back("max_price", OptionalAmount(rules.max_price_micros));
  for (const auto& [key, value] : keys) {
    // Each Write rewrites the whole file. The first failure stops here, and the keys already
    // written stay written.
    if (auto failure = file.Write(kSection, key, value)) return failure;
  }
  return std::nullopt;
}

// Produces one line per present part, in a fixed order: price, title, images, dedupe and bounds.
std::vector<std::string> DescribeListingRules(const ListingRules& rules) {
  std::vector<std::string> lines;
  if (const auto& price = rules.price) {
    std::string line = "价格规则：原价 × "_gbk + FormatAmount(price->factor_micros);
    // The addition appears with its own sign, and an addition of zero is left out.
    if (price->add_micros > 0) line += " + " + FormatAmount(price->add_micros);
    if (price->add_micros < 0) line += " - " + FormatAmount(-price->add_micros);
    line += "，"_gbk;
    switch (price->rounding) {
      case PriceRounding::kCent:
        line += "保留到分"_gbk;
        break;
      case PriceRounding::kYuan:
        line += "取整到元"_gbk;
        break;
      case PriceRounding::kEndsIn9:
        line += "尾数取 .9"_gbk;
        break;
      case PriceRounding::kEndsIn99:
        line += "尾数取 .99"_gbk;
        break;
      case PriceRounding::kEndsIn9Yuan:
        line += "个位取 9"_gbk;
        break;
    }
    // A floor appears only when it is above zero.
    if (price->floor_micros > 0) {
      line += "，最低 "_gbk + FormatAmount(price->floor_micros) + " 元"_gbk;
    }
    lines.push_back(std::move(line));
  }
  if (const auto& title = rules.title) {
    std::string line = "标题规则："_gbk;
    if (!title->replacements.empty()) {
      line += "替换 "_gbk + std::to_string(title->replacements.size()) + " 项，"_gbk;
    }
    if (!title->prefix.empty()) line += "前缀“"_gbk + title->prefix + "”，"_gbk;
    if (!title->suffix.empty()) line += "后缀“"_gbk + title->suffix + "”，"_gbk;
    line += "截到 "_gbk + std::to_string(kTitleLimitBytes) + " 字节"_gbk;
    lines.push_back(std::move(line));
  }
  if (rules.full_size_images) lines.push_back("下载原图"_gbk);
  if (rules.dedupe) lines.push_back("去除重复宝贝"_gbk);
  // The filter line appears when either bound is set, with "，" between the bounds only when both
  // are set.
  if (rules.min_price_micros || rules.max_price_micros) {
    std::string line = "价格筛选："_gbk;
    if (rules.min_price_micros)
      line += "不低于 "_gbk + FormatAmount(*rules.min_price_micros) + " 元"_gbk;
    if (rules.min_price_micros && rules.max_price_micros) line += "，"_gbk;
    if (rules.max_price_micros)
      line += "不高于 "_gbk + FormatAmount(*rules.max_price_micros) + " 元"_gbk;
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace app
