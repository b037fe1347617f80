#include "convert/key_rests.h"

#include <algorithm>

namespace convert {

KeyRests::KeyRests(std::size_t keys) : awake_at_(keys), rested_(keys, false) {}

bool KeyRests::Rest(std::size_t index, Clock::duration rest) {
  std::lock_guard lock(mutex_);
  if (index >= awake_at_.size()) return false;
  awake_at_[index] = std::max(awake_at_[index], Clock::now() + rest);
  const bool first = !rested_[index];
  rested_[index] = true;
  return first;
}

std::optional<std::size_t> KeyRests::AwaitAwake(std::size_t from, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  if (awake_at_.empty()) return std::nullopt;
  while (!stop.stop_requested()) {
    if (const auto awake = FirstAwake(from, Clock::now())) return awake;
    const Clock::time_point first_wake = *std::min_element(awake_at_.begin(), awake_at_.end());
    ++waiting_;
    changed_.notify_all();
    // Returns at the wake or at once on a stop; other wakes wait on.
    changed_.wait_until(lock, stop, first_wake, [] { return false; });
    --waiting_;
  }
  return std::nullopt;
}

bool KeyRests::AwaitWaiting(std::size_t count, Clock::duration within) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, within, [&] { return waiting_ >= count; });
}

std::optional<std::size_t> KeyRests::FirstAwake(std::size_t from, Clock::time_point now) const {
  const std::size_t keys = awake_at_.size();
  for (std::size_t step = 0; step < keys; ++step) {
    const std::size_t index = (from + step) % keys;
    if (awake_at_[index] <= now) return index;
  }
  return std::nullopt;
}

}  // namespace convert
