#include "market/gateway_rules.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace market {
namespace {

using std::chrono::system_clock;

constexpr std::chrono::hours kBeijingOffset{8};
constexpr std::chrono::minutes kAllowedSkew{10};

struct KnownSignMethod {
  std::string_view name;
  SignMethod method;
};
constexpr KnownSignMethod kSignMethods[] = {
    {"md5", SignMethod::kMd5},
    {"hmac", SignMethod::kHmacMd5},
    {"hmac-sha256", SignMethod::kHmacSha256},
};

const ServiceError kMissingTimestamp{30, "Missing timestamp", "", ""};
const ServiceError kInvalidTimestamp{31, "Invalid timestamp", "", ""};
const ServiceError kMissingVersion{32, "Missing version", "", ""};
const ServiceError kUnsupportedVersion{34, "Unsupported version", "", ""};
const ServiceError kInvalidFormat{23, "Invalid format", "", ""};
const ServiceError kInvalidSignMethod{41, "Invalid arguments", "isv.invalid-parameter:sign_method",
                                      "签名方法不支持"};

// Digits exactly where "yyyy-MM-dd HH:mm:ss" has them, and the rest as it has it.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return std::nullopt;
    }
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The moment a Beijing-time timestamp names; empty when it is not one.
std::optional<system_clock::time_point> BeijingMoment(std::string_view text) {
  constexpr std::string_view kForm = "yyyy-MM-dd HH:mm:ss";
  if (text.size() != kForm.size() || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
      text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const auto year = Digits(text, 0, 4);
  const auto month = Digits(text, 5, 2);
  const auto day = Digits(text, 8, 2);
  const auto hour = Digits(text, 11, 2);
  const auto minute = Digits(text, 14, 2);
  const auto second = Digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second || *hour > 23 || *minute > 59 ||
      *second > 59) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year(*year),
                                         std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  if (!date.ok()) {
    return std::nullopt;
  }
  const auto local = std::chrono::sys_days(date) + std::chrono::hours(*hour) +
                     std::chrono::minutes(*minute) + std::chrono::seconds(*second);
  return system_clock::time_point(local - kBeijingOffset);
}

const KnownSignMethod* KnownSignMethodOf(const std::vector<FormField>& fields) {
  const std::string name = FieldValue(fields, "sign_method").value_or("md5");
  for (const KnownSignMethod& known : kSignMethods) {
    if (known.name == name) {
      return &known;
    }
  }
  return nullptr;
}

bool WithinSkew(system_clock::time_point moment, system_clock::time_point now) {
  return moment <= now + kAllowedSkew && now <= moment + kAllowedSkew;
}

}  // namespace

std::optional<ServiceError> SystemParameterError(const std::vector<FormField>& fields,
                                                 system_clock::time_point now) {
  const auto timestamp = FieldValue(fields, "timestamp");
  if (!timestamp || timestamp->empty()) {
    return kMissingTimestamp;
  }
  const auto moment = BeijingMoment(*timestamp);
  if (!moment || !WithinSkew(*moment, now)) {
    return kInvalidTimestamp;
  }
  const auto version = FieldValue(fields, "v");
  if (!version || version->empty()) {
    return kMissingVersion;
  }
  if (*version != "2.0") {
    return kUnsupportedVersion;
  }
  if (FieldValue(fields, "format").value_or("xml") != "xml") {
    return kInvalidFormat;
  }
  if (KnownSignMethodOf(fields) == nullptr) {
    return kInvalidSignMethod;
  }
  return std::nullopt;
}

SignMethod SignMethodOf(const std::vector<FormField>& fields) {
  const KnownSignMethod* known = KnownSignMethodOf(fields);
  return known != nullptr ? known->method : SignMethod::kMd5;
}

std::string BeijingTimestamp(system_clock::time_point time) {
  const auto local = std::chrono::floor<std::chrono::seconds>(time) + kBeijingOffset;
  const auto days = std::chrono::floor<std::chrono::days>(local);
  const std::chrono::year_month_day date(days);
  const std::chrono::hh_mm_ss clock(local - days);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

}  // namespace market
