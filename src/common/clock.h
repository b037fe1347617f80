#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace common {

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The wall clocks. Tests install a fixed clock with Clock::Install.
class Clock {
 public:
  virtual ~Clock() = default;
  // This machine's local time.
  virtual LocalDateTime Now() const;
  // The time in Beijing, whatever zone this machine is set to: the open platform
  // refuses calls whose timestamp is more than ten minutes from it.
  virtual LocalDateTime BeijingNow() const;

  // The clock every stamp reads; the system clock unless one was installed.
  static const Clock& Current();
  // Installs a clock for the whole process (nullptr restores the system clock).
  static void Install(std::shared_ptr<const Clock> clock);
};

// Beijing's date-time at `moment`: UTC + 8 hours (China keeps no daylight
// saving), worked out from the calendar alone, so no time zone data is needed.
LocalDateTime BeijingDateTime(std::chrono::system_clock::time_point moment);

// Log-line stamp: "2015年4月11日2时42分47秒" (GBK), shortened when seconds,
// then minutes, then hours are zero.
std::string LogStamp(const LocalDateTime& time);
std::string LogStamp();

// Whole seconds from local 1970-01-01 08:00:00 to the local date-time.
std::int64_t SecondsSinceBeijingEpoch(const LocalDateTime& time);

// SecondsSinceBeijingEpoch × 1000 + milliseconds, as decimal text.
std::string MillisecondStamp(const LocalDateTime& time);
std::string MillisecondStamp();

// SecondsSinceBeijingEpoch as decimal text (the default package name's stamp).
std::string SecondStamp(const LocalDateTime& time);
std::string SecondStamp();

}  // namespace common
