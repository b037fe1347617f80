#include "convert/price_rule.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace convert {
namespace {

// A price and a factor of up to twelve whole digits each, in millionths,
// multiply to about 10^36: past 64 bits, well within 128.
__extension__ typedef __int128 Wide;

// The exact value is counted in millionths of a millionth of a yuan, the unit
// of a price in millionths times a factor in millionths.
constexpr Wide kUnitsPerMicro = 1000000;
constexpr Wide kUnitsPerCent = kUnitsPerMicro * 10000;
constexpr Wide kUnitsPerTenth = kUnitsPerCent * 10;
constexpr Wide kUnitsPerYuan = kUnitsPerCent * 100;
constexpr std::size_t kMicroDigits = 6;
constexpr std::size_t kMaxWholeDigits = 12;

// `units`, or a little more when `above`: digits past the millionths of the
// price leave a rest below one unit. Every rounding step is a whole number of
// units, so the rest only tells "on a step" from "past it".
struct ExactValue {
  Wide units = 0;
  bool above = false;
};

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int DigitAt(std::string_view digits, std::size_t at) {
  return at < digits.size() ? digits[at] - '0' : 0;
}

// price × factor + add, exactly; nothing when the price is not a plain number.
std::optional<ExactValue> MarkedUp(std::string_view price, const app::PriceRule& rule) {
  const std::size_t point = price.find('.');
  const std::string_view whole = price.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : price.substr(point + 1);
  if ((whole.empty() && fraction.empty()) || !AllDigits(whole) || !AllDigits(fraction)) {
    return std::nullopt;
  }
  const std::size_t significant = std::min(whole.find_first_not_of('0'), whole.size());
  if (whole.size() - significant > kMaxWholeDigits) return std::nullopt;

  std::int64_t micros = 0;
  for (std::size_t at = significant; at < whole.size(); ++at)
    micros = micros * 10 + whole[at] - '0';
  for (std::size_t at = 0; at < kMicroDigits; ++at) micros = micros * 10 + DigitAt(fraction, at);
  ExactValue value{.units = Wide{micros} * rule.factor_micros, .above = false};

  // The digits past the millionths are a fraction of a millionth: times the
  // factor, the carry out of them is whole units and the digits they leave
  // behind the rest.
  if (fraction.size() > kMicroDigits) {
    const std::string_view rest = fraction.substr(kMicroDigits);
    Wide carry = 0;
    for (std::size_t at = rest.size(); at-- > 0;) {
      const Wide product = Wide{rest[at] - '0'} * rule.factor_micros + carry;
      value.above = value.above || product % 10 != 0;
      carry = product / 10;
    }
    value.units += carry;
  }
  value.units += Wide{rule.add_micros} * kUnitsPerMicro;
  return value;
}

Wide FloorDivide(Wide value, Wide step) {
  const Wide quotient = value / step;
  return value % step != 0 && value < 0 ? quotient - 1 : quotient;
}

// The fewest steps that reach the value.
Wide StepsUpTo(const ExactValue& value, Wide step) {
  if (value.above) return FloorDivide(value.units, step) + 1;
  return -FloorDivide(-value.units, step);
}

// The first count at or after `count` (not negative) whose last digit is 9.
Wide UpToNine(Wide count) { return count + (9 - count % 10); }

Wide RoundedCents(const ExactValue& value, app::PriceRounding rounding) {
  switch (rounding) {
    case app::PriceRounding::kCent:
      return FloorDivide(value.units + kUnitsPerCent / 2, kUnitsPerCent);
    case app::PriceRounding::kYuan:
      return FloorDivide(value.units + kUnitsPerYuan / 2, kUnitsPerYuan) * 100;
    case app::PriceRounding::kEndsIn9:
      return UpToNine(StepsUpTo(value, kUnitsPerTenth)) * 10;
    case app::PriceRounding::kEndsIn99: {
      const Wide cents = StepsUpTo(value, kUnitsPerCent);
      return cents + (99 - cents % 100);
    }
    case app::PriceRounding::kEndsIn9Yuan:
      return UpToNine(StepsUpTo(value, kUnitsPerYuan)) * 100;
  }
  return FloorDivide(value.units, kUnitsPerCent);
}

// "29.00" for 2900.
std::string CentsText(Wide cents) {
  std::string text;
  for (Wide rest = cents; rest > 0 || text.size() < 4; rest /= 10) {
    if (text.size() == 2) text += '.';
    text += static_cast<char>('0' + static_cast<int>(rest % 10));
  }
  std::reverse(text.begin(), text.end());
  return text;
}

}  // namespace

std::optional<std::string> ApplyPriceRule(const app::PriceRule& rule, std::string_view price) {
  std::optional<ExactValue> value = MarkedUp(price, rule);
  if (!value) return std::string(price);
  // The floor lifts a negative intermediate too: only what is left after it
  // and the rounding decides whether the price can be listed.
  const Wide floor = Wide{rule.floor_micros} * kUnitsPerMicro;
  if (rule.floor_micros > 0 && value->units < floor) *value = {.units = floor, .above = false};
  // Rounding up from zero or below would make a price out of nothing; the
  // steps ending in 9 are not meant for negative counts either.
  if (value->units < 0 || (value->units == 0 && !value->above)) return std::nullopt;
  const Wide cents = RoundedCents(*value, rule.rounding);
  if (cents <= 0) return std::nullopt;
  return CentsText(cents);
}

std::optional<std::string> ApplyPriceRuleToSkus(const app::PriceRule& rule,
                                                std::string_view sku_props) {
  std::string result;
  result.reserve(sku_props.size());
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(sku_props.find(';', start), sku_props.size());
    const std::string_view piece = sku_props.substr(start, end - start);
    if (std::count(piece.begin(), piece.end(), ':') >= 3) {
      const std::size_t colon = piece.find(':');
      const std::optional<std::string> sku_price = ApplyPriceRule(rule, piece.substr(0, colon));
      if (!sku_price) return std::nullopt;
      result += *sku_price;
      result += piece.substr(colon);
    } else {
      result += piece;
    }
    if (end == sku_props.size()) break;
    result += ';';
    start = end + 1;
  }
  return result;
}

}  // namespace convert
