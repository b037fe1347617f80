// The rests of a run's keys, shared by its workers: a resting key is passed
// over, and when all rest a worker waits for the first to wake, or a stop.
#include "convert/key_rests.h"

#include <chrono>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace convert {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;

// Rest reports true only for a key's first rest in the run. AwaitAwake starts at the given key and
// moves forward past resting keys, wrapping to 0: with key 1 resting, starting from 1 gives 2;
// once key 2 rests too, starting from 1 passes 1 and 2 and lands on 0.
TEST(KeyRestsTest, AKeyThatRestsIsPassedOverInTurn) {
  KeyRests rests(3);
  EXPECT_TRUE(rests.Rest(1, hours(1)));
  EXPECT_FALSE(rests.Rest(1, hours(1))) << "only its first rest of the run is news";
  EXPECT_EQ(rests.AwaitAwake(0, {}), 0u);
  EXPECT_EQ(rests.AwaitAwake(1, {}), 2u);
  EXPECT_TRUE(rests.Rest(2, hours(1)));
  EXPECT_EQ(rests.AwaitAwake(1, {}), 0u) << "round to the start";
  EXPECT_FALSE(rests.Rest(3, hours(1))) << "no such key";
}

// When every key rests, AwaitAwake blocks until the earliest rest ends and returns that key,
// whatever key it starts from. In the second case key 0's later 1 ms rest does not shorten its
// hour, so key 1 wakes first, after 20 ms.
TEST(KeyRestsTest, WhenAllRestTheFirstToWakeIsTaken) {
  struct Rest {
    std::size_t key;
    KeyRests::Clock::duration rest;
  };
  struct Case {
    const char* name;
    std::size_t keys;
    std::vector<Rest> rests;
    std::size_t from;
    std::size_t taken;
  };
  const Case cases[] = {
      {"the first to wake, not the next in turn",
       3,
       {{0, hours(1)}, {1, milliseconds(20)}, {2, hours(1)}},
       2,
       1},
      {"a shorter rest leaves a longer one as it was",
       2,
       {{0, hours(1)}, {0, milliseconds(1)}, {1, milliseconds(20)}},
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyRests rests(c.keys);
    for (const Rest& rest : c.rests) rests.Rest(rest.key, rest.rest);
    EXPECT_EQ(rests.AwaitAwake(c.from, {}), c.taken);
  }
}

TEST(KeyRestsTest, AStopEndsTheWaitAtOnce) {
  KeyRests rests(2);
  rests.Rest(0, hours(1));
  rests.Rest(1, hours(1));
  std::stop_source stop;
  // It starts at 0 rather than empty, so a nullopt afterwards can only come from the stopped wait.
  std::optional<std::size_t> taken = 0;
  std::jthread worker([&] { taken = rests.AwaitAwake(0, stop.get_token()); });

  ASSERT_TRUE(rests.AwaitWaiting(1, std::chrono::seconds(30)));
  stop.request_stop();
  worker.join();

  EXPECT_EQ(taken, std::nullopt);
  EXPECT_EQ(rests.AwaitAwake(0, stop.get_token()), std::nullopt) << "stopped before it waits";
}

TEST(KeyRestsTest, WithoutKeysNothingIsTaken) {
  KeyRests rests(0);
  EXPECT_EQ(rests.AwaitAwake(0, {}), std::nullopt);
}

}  // namespace
}  // namespace convert
