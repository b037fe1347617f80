// Image-name stamps: unique and increasing within one millisecond and across threads.
#include "convert/stamp_sequence.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/clock.h"

namespace convert {
namespace {

// Time that a test sets by hand; the mutex is there because worker threads call Now while the test
// thread may call Set.
class SettableClock final : public common::Clock {
 public:
  common::LocalDateTime Now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void Set(const common::LocalDateTime& now) {
    std::lock_guard lock(mutex_);
    now_ = now;
  }

 private:
  mutable std::mutex mutex_;
  common::LocalDateTime now_;
};

class StampSequenceTest : public testing::Test {
 protected:
  // Installs the fake as the process clock for each test and removes it afterwards, so
  // StampSequence reads the settable time.
  StampSequenceTest() { common::Clock::Install(clock_); }
  ~StampSequenceTest() override { common::Clock::Install(nullptr); }

  std::shared_ptr<SettableClock> clock_ = std::make_shared<SettableClock>();
  StampSequence stamps_;
};

// The stamp as a number, so expected stamps can be written as the base plus an offset.
std::int64_t StampOf(const common::LocalDateTime& time) {
  return std::stoll(common::MillisecondStamp(time));
}

TEST_F(StampSequenceTest, MovesOnWithinAMillisecondAndNeverGoesBack) {
  const common::LocalDateTime start{2015, 4, 11, 2, 42, 47, 120};
  clock_->Set(start);
  const std::int64_t base = StampOf(start);
  // Within one millisecond, each call adds one to the last stamp: base, then base+1, then base+2.
  EXPECT_EQ(stamps_.Next(), std::to_string(base));
  EXPECT_EQ(stamps_.Next(), std::to_string(base + 1));
  EXPECT_EQ(stamps_.Next(), std::to_string(base + 2));

  clock_->Set({2015, 4, 11, 2, 42, 47, 130});
  // The clock moved 10 ms on, past the last stamp, so the stamp follows it to base+10.
  EXPECT_EQ(stamps_.Next(), std::to_string(base + 10));

  clock_->Set({2015, 4, 11, 2, 42, 46, 0});  // the clock was set back
  // With the clock one second back, the stamp is one past the last, base+11, so it never goes
  // back.
  EXPECT_EQ(stamps_.Next(), std::to_string(base + 11));
}

TEST_F(StampSequenceTest, ThreadsNeverShareAStamp) {
  clock_->Set({2015, 4, 11, 2, 42, 47, 0});
  constexpr int kThreads = 4;
  constexpr int kStampsEach = 2000;
  std::vector<std::vector<std::string>> taken(kThreads);
  {
    // Each thread appends only to its own vector. The jthreads join when the block ends, so every
    // vector is full before they are counted.
    std::vector<std::jthread> threads;
    threads.reserve(kThreads);
    for (auto& mine : taken) {
      threads.emplace_back([&mine, this] {
        for (int i = 0; i < kStampsEach; ++i) mine.push_back(stamps_.Next());
      });
    }
  }
  std::set<std::string> distinct;
  for (const auto& mine : taken) distinct.insert(mine.begin(), mine.end());
  // 4 × 2000 = 8000 distinct strings show that no two calls, from any thread, returned the same
  // stamp.
  EXPECT_EQ(distinct.size(), std::size_t{kThreads} * kStampsEach);
}

}  // namespace
}  // namespace convert
