#include "common/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <vector>

#include "common/encoding.h"

using namespace common::literals;

namespace common {
namespace {

const Clock& SystemClock() {
  static const Clock clock;
  return clock;
}

// Current() hands out plain references that callers keep without a lock, so
// an installed clock lives until the process ends, even once replaced.
// Clocks are installed a handful of times (by tests), so this stays small.
struct InstalledClocks {
  std::mutex mutex;
  std::vector<std::shared_ptr<const Clock>> kept;
  std::atomic<const Clock*> current{nullptr};
};

InstalledClocks& Installed() {
  static InstalledClocks installed;
  return installed;
}

std::tm LocalTime(std::time_t seconds) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  return local;
}

void AppendNumber(std::string& out, int number, const std::string& unit) {
  out += std::to_string(number);
  out += unit;
}

}  // namespace

LocalDateTime Clock::Now() const {
  const auto now = std::chrono::system_clock::now();
  const auto whole_seconds = std::chrono::floor<std::chrono::seconds>(now);
  const std::tm local = LocalTime(std::chrono::system_clock::to_time_t(whole_seconds));
  LocalDateTime time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  time.millisecond = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now - whole_seconds).count());
  return time;
}

LocalDateTime Clock::BeijingNow() const {
  return BeijingDateTime(std::chrono::system_clock::now());
}

LocalDateTime BeijingDateTime(std::chrono::system_clock::time_point moment) {
  using namespace std::chrono;
  const auto beijing = floor<milliseconds>(moment) + hours(8);
  const auto date = floor<days>(beijing);
  const year_month_day calendar{date};
  const hh_mm_ss time{beijing - date};
  return {.year = static_cast<int>(calendar.year()),
          .month = static_cast<int>(static_cast<unsigned>(calendar.month())),
          .day = static_cast<int>(static_cast<unsigned>(calendar.day())),
          .hour = static_cast<int>(time.hours().count()),
          .minute = static_cast<int>(time.minutes().count()),
          .second = static_cast<int>(time.seconds().count()),
          .millisecond = static_cast<int>(time.subseconds().count())};
}

const Clock& Clock::Current() {
  const Clock* installed = Installed().current.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : SystemClock();
}

void Clock::Install(std::shared_ptr<const Clock> clock) {
  InstalledClocks& installed = Installed();
  std::lock_guard lock(installed.mutex);
  const Clock* raw = clock.get();
  if (clock) installed.kept.push_back(std::move(clock));
  installed.current.store(raw, std::memory_order_release);
}

std::string LogStamp(const LocalDateTime& time) {
  static const std::string kYear = "年"_gbk;
  static const std::string kMonth = "月"_gbk;
  static const std::string kDay = "日"_gbk;
  static const std::string kHour = "时"_gbk;
  static const std::string kMinute = "分"_gbk;
  static const std::string kSecond = "秒"_gbk;
  std::string stamp;
  AppendNumber(stamp, time.year, kYear);
  AppendNumber(stamp, time.month, kMonth);
  AppendNumber(stamp, time.day, kDay);
  // The time is cut short from the right: no zero seconds, then no zero
  // minutes, and nothing at all at midnight.
  if (time.second != 0 || time.minute != 0 || time.hour != 0) {
    AppendNumber(stamp, time.hour, kHour);
  }
  if (time.second != 0 || time.minute != 0) AppendNumber(stamp, time.minute, kMinute);
  if (time.second != 0) AppendNumber(stamp, time.second, kSecond);
  return stamp;
}

std::string LogStamp() { return LogStamp(Clock::Current().Now()); }

// The local date-time counts as a plain calendar value: the stamps are
// defined against local 1970-01-01 08:00:00, whatever the time zone.
std::int64_t SecondsSinceBeijingEpoch(const LocalDateTime& time) {
  using namespace std::chrono;
  constexpr std::int64_t kSecondsPerDay = 86400;
  constexpr std::int64_t kBeijingOffset = std::int64_t{8} * 3600;
  const sys_days date{year{time.year} / month{static_cast<unsigned>(time.month)} /
                      day{static_cast<unsigned>(time.day)}};
  const std::int64_t days = date.time_since_epoch().count();
  const std::int64_t seconds_of_day =
      (std::int64_t{time.hour} * 60 + time.minute) * 60 + time.second;
  return days * kSecondsPerDay + seconds_of_day - kBeijingOffset;
}

std::string MillisecondStamp(const LocalDateTime& time) {
  return std::to_string(SecondsSinceBeijingEpoch(time) * 1000 + time.millisecond);
}

std::string MillisecondStamp() { return MillisecondStamp(Clock::Current().Now()); }

std::string SecondStamp(const LocalDateTime& time) {
  return std::to_string(SecondsSinceBeijingEpoch(time));
}

std::string SecondStamp() { return SecondStamp(Clock::Current().Now()); }

}  // namespace common
