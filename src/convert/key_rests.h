#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace convert {

// The rests of a run's credential pairs, by their index in the run's list,
// shared by all its workers: a key the item service banned rests until the ban
// is over, and no worker asks with it meanwhile.
class KeyRests {
 public:
  using Clock = std::chrono::steady_clock;

  explicit KeyRests(std::size_t keys);

  // Key `index` rests for `rest` from now; a longer rest it already has stays.
  // True the first time the key rests in the run.
  bool Rest(std::size_t index, Clock::duration rest);

  // The first key from `from` on, in the list's order and round to the start,
  // that does not rest. When every key rests, waits until the first wakes:
  // on the condition, until its rest is over. Nothing once `stop` is
  // requested, at once also while waiting, and when there is no key.
  std::optional<std::size_t> AwaitAwake(std::size_t from, std::stop_token stop);

  // Waits until `count` callers wait in AwaitAwake, at most `within`. False
  // when they did not come: for a caller that must know they wait.
  bool AwaitWaiting(std::size_t count, Clock::duration within);

 private:
  std::optional<std::size_t> FirstAwake(std::size_t from, Clock::time_point now) const;

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::vector<Clock::time_point> awake_at_;
  std::vector<bool> rested_;
  std::size_t waiting_ = 0;
};

}  // namespace convert
