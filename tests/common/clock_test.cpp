#include "common/clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/encoding.h"

using namespace common::literals;

namespace common {
namespace {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(LocalDateTime time) : time_(time) {}
  LocalDateTime Now() const override { return time_; }

 private:
  LocalDateTime time_;
};

// Every test leaves the system clock installed for the next one.
class ClockTest : public testing::Test {
 protected:
  void TearDown() override { Clock::Install(nullptr); }
};

constexpr LocalDateTime kSample{2015, 4, 11, 2, 42, 47, 123};

TEST_F(ClockTest, LogStampDropsZeroPartsFromTheRight) {
  struct Case {
    LocalDateTime time;
    const char* expected;  // UTF-8, compared as GBK
  };
  const Case cases[] = {
      {kSample, "2015年4月11日2时42分47秒"},
      {{2015, 4, 11, 2, 42, 0, 0}, "2015年4月11日2时42分"},
      {{2015, 4, 11, 2, 0, 0, 0}, "2015年4月11日2时"},
      {{2015, 4, 11, 0, 0, 0, 500}, "2015年4月11日"},
      {{2015, 12, 31, 0, 5, 0, 0}, "2015年12月31日0时5分"},
      {{2015, 1, 1, 0, 0, 7, 0}, "2015年1月1日0时0分7秒"},
      {{2015, 1, 1, 23, 0, 9, 0}, "2015年1月1日23时0分9秒"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(LogStamp(c.time), Utf8ToGbk(c.expected));
  }
}

TEST_F(ClockTest, StampsCountFromBeijingEpochAsCalendarValues) {
  struct Case {
    const char* name;
    LocalDateTime time;
    std::int64_t seconds;
    const char* milliseconds;
  };
  const Case cases[] = {
      {"sample", kSample, 1428691367, "1428691367123"},
      {"epoch", {1970, 1, 1, 8, 0, 0, 0}, 0, "0"},
      {"just after the epoch", {1970, 1, 1, 8, 0, 0, 5}, 0, "5"},
      {"leap day", {2024, 2, 29, 23, 59, 59, 999}, 1709222399, "1709222399999"},
      {"before the epoch", {1970, 1, 1, 0, 0, 0, 0}, -28800, "-28800000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SecondsSinceBeijingEpoch(c.time), c.seconds);
    EXPECT_EQ(SecondStamp(c.time), std::to_string(c.seconds));
    EXPECT_EQ(MillisecondStamp(c.time), c.milliseconds);
  }
}

TEST_F(ClockTest, StampsReadTheInstalledClock) {
  Clock::Install(std::make_shared<FixedClock>(kSample));
  EXPECT_EQ(LogStamp(), "2015年4月11日2时42分47秒"_gbk);
  EXPECT_EQ(SecondStamp(), "1428691367");
  EXPECT_EQ(MillisecondStamp(), "1428691367123");

  Clock::Install(std::make_shared<FixedClock>(LocalDateTime{2015, 4, 11, 2, 0, 0, 0}));
  EXPECT_EQ(LogStamp(), "2015年4月11日2时"_gbk);
}

LocalDateTime LocalDateTimeOf(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          local.tm_sec,
          0};
}

TEST_F(ClockTest, SystemClockReadsLocalTime) {
  Clock::Install(std::make_shared<FixedClock>(kSample));
  Clock::Install(nullptr);
  const std::time_t before = std::time(nullptr);
  const LocalDateTime now = Clock::Current().Now();
  const std::time_t after = std::time(nullptr);
  EXPECT_GE(SecondsSinceBeijingEpoch(now), SecondsSinceBeijingEpoch(LocalDateTimeOf(before)));
  EXPECT_LE(SecondsSinceBeijingEpoch(now), SecondsSinceBeijingEpoch(LocalDateTimeOf(after)));
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LE(now.millisecond, 999);
}

std::chrono::system_clock::time_point Utc(int year, unsigned month, unsigned day, int hour,
                                          int minute, int second, int millisecond) {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / month / day} + hours(hour) + minutes(minute) +
         seconds(second) + milliseconds(millisecond);
}

bool SameDateTime(const LocalDateTime& a, const LocalDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.millisecond == b.millisecond;
}

TEST_F(ClockTest, BeijingIsEightHoursAheadOfUtcAcrossDaysAndYears) {
  struct Case {
    const char* name;
    std::chrono::system_clock::time_point moment;
    LocalDateTime beijing;
  };
  const Case cases[] = {
      {"same day", Utc(2015, 4, 3, 1, 5, 7, 0), {2015, 4, 3, 9, 5, 7, 0}},
      {"into the next year", Utc(2015, 12, 31, 16, 0, 0, 0), {2016, 1, 1, 0, 0, 0, 0}},
      {"into a leap day", Utc(2024, 2, 28, 23, 59, 59, 999), {2024, 2, 29, 7, 59, 59, 999}},
      {"last second before the next day",
       Utc(2024, 2, 29, 15, 59, 59, 0),
       {2024, 2, 29, 23, 59, 59, 0}},
      {"before 1970", Utc(1969, 12, 31, 15, 59, 59, 250), {1969, 12, 31, 23, 59, 59, 250}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(SameDateTime(BeijingDateTime(c.moment), c.beijing))
        << LogStamp(BeijingDateTime(c.moment));
  }
}

// Sets TZ for the scope and puts back what was there.
class TimeZoneScope {
 public:
  explicit TimeZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZoneScope() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  TimeZoneScope(const TimeZoneScope&) = delete;
  TimeZoneScope& operator=(const TimeZoneScope&) = delete;

 private:
  std::optional<std::string> old_;
};

TEST_F(ClockTest, BeijingTimeIsRightInAnyZoneWhereLocalTimeIsNot) {
  // Read as a Beijing date-time, SecondsSinceBeijingEpoch is the Unix time.
  for (const char* zone : {"UTC0", "America/New_York"}) {
    SCOPED_TRACE(zone);
    const TimeZoneScope scope(zone);
    const std::time_t before = std::time(nullptr);
    const LocalDateTime beijing = Clock::Current().BeijingNow();
    const LocalDateTime local = Clock::Current().Now();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(SecondsSinceBeijingEpoch(beijing), before);
    EXPECT_LE(SecondsSinceBeijingEpoch(beijing), after);
    // The zone took: local time is hours away from Beijing's here.
    EXPECT_LT(SecondsSinceBeijingEpoch(local), before - 3600);
  }
}

TEST_F(ClockTest, ReadersKeepWorkingWhileClocksAreReplaced) {
  const LocalDateTime even{2015, 4, 11, 2, 42, 47, 0};
  const LocalDateTime odd{2016, 5, 12, 3, 43, 48, 0};
  const std::string even_stamp = LogStamp(even);
  const std::string odd_stamp = LogStamp(odd);
  Clock::Install(std::make_shared<FixedClock>(even));

  constexpr int kReaders = 3;
  std::atomic<bool> replacing_done{false};
  std::vector<int> unexpected(kReaders, 0);
  std::vector<std::thread> readers;
  readers.reserve(kReaders);
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&, r] {
      // Read for as long as clocks are replaced, and at least a little.
      for (int i = 0; i < 1'000'000 && (i < 100 || !replacing_done); ++i) {
        // The reference must stay usable after the clock behind it is replaced.
        const Clock& clock = Clock::Current();
        const std::string stamp = LogStamp();
        const std::string held = LogStamp(clock.Now());
        for (const auto* s : {&stamp, &held}) {
          if (*s != even_stamp && *s != odd_stamp) ++unexpected[r];
        }
      }
    });
  }
  for (int i = 0; i < 500; ++i) {
    Clock::Install(std::make_shared<FixedClock>(i % 2 == 0 ? odd : even));
  }
  replacing_done = true;
  for (auto& reader : readers) reader.join();
  for (int r = 0; r < kReaders; ++r) EXPECT_EQ(unexpected[r], 0) << "reader " << r;
}

}  // namespace
}  // namespace common
