#include "convert/stamp_sequence.h"

#include <algorithm>

#include "common/clock.h"

namespace convert {

std::string StampSequence::Next() {
  const common::LocalDateTime now = common::Clock::Current().Now();
  const std::int64_t clock_stamp = common::SecondsSinceBeijingEpoch(now) * 1000 + now.millisecond;
  std::int64_t last = last_.load();
  std::int64_t next = 0;
  do {
    next = std::max(clock_stamp, last + 1);
  } while (!last_.compare_exchange_weak(last, next));
  return std::to_string(next);
}

StampSequence& ImageNameStamps() {
  static StampSequence stamps;
  return stamps;
}

}  // namespace convert
