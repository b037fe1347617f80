#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace common {

// The window thread owns every control; other threads ask it to act and wait.
class UiThread {
 public:
  virtual ~UiThread() = default;

  // Runs fn on the window thread and waits for it; runs inline when called
  // on the window thread. Never call it while holding a lock the window
  // thread may take.
  virtual void Invoke(const std::function<void()>& fn) = 0;

  // On the window thread: runs every call queued by other threads. Used by
  // code that waits for threads which may themselves be waiting in Invoke.
  // Elsewhere: does nothing.
  virtual void ProcessPendingEvents() = 0;

  virtual bool IsWindowThread() const = 0;

  // Invoke for a function with a result.
  template <typename Fn>
  auto Call(Fn&& fn) -> std::invoke_result_t<Fn&> {
    using Result = std::invoke_result_t<Fn&>;
    if constexpr (std::is_void_v<Result>) {
      Invoke(std::function<void()>(std::ref(fn)));
    } else {
      std::optional<Result> result;
      Invoke([&] { result.emplace(fn()); });
      return std::move(*result);
    }
  }
};

}  // namespace common
