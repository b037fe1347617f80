#include "net/transfer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

#include "common/gbk_text.h"
#include "common/ui_thread.h"
#include "net/transport.h"

namespace net {
namespace {

// How long one wait may last while window events are to be kept flowing.
constexpr int kWindowPumpMs = 50;
// Otherwise libcurl's own timers and the stop wake-up end a wait; this is a backstop.
constexpr int kIdleWaitMs = 1000;
// A thread's connection cache keeps this many; libcurl's default for a multi
// handle with one transfer is 4, fewer than the hosts a worker goes to in turn
// (pages, the item service, image servers), which would close warm connections.
constexpr long kMaxCachedConnections = 16;

struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;

MultiHandle NewMulti() {
  MultiHandle multi(curl_multi_init());
  if (multi &&
      curl_multi_setopt(multi.get(), CURLMOPT_MAXCONNECTS, kMaxCachedConnections) != CURLM_OK) {
    return nullptr;
  }
  return multi;
}

// The calling thread's multi handle, whose connection cache its transfers reuse
// one after another; libcurl does not support one cache used by several threads.
struct ThreadConnections {
  MultiHandle multi = NewMulti();
  bool in_use = false;
  std::int64_t opened = 0;
};

ThreadConnections& ThisThread() {
  thread_local ThreadConnections connections;
  return connections;
}

// Lends the thread's multi handle for one transfer. A transfer started while
// another waits on this thread (window events run during that wait) gets a
// multi handle of its own, as one multi handle's messages cannot tell two
// waiting callers apart.
class LentMulti {
 public:
  LentMulti() : connections_(ThisThread()) {
    if (connections_.in_use || !connections_.multi) {
      own_ = NewMulti();
      multi_ = own_.get();
    } else {
      connections_.in_use = true;
      multi_ = connections_.multi.get();
    }
  }
  ~LentMulti() {
    if (!own_) connections_.in_use = false;
  }
  LentMulti(const LentMulti&) = delete;
  LentMulti& operator=(const LentMulti&) = delete;

  CURLM* get() const { return multi_; }

 private:
  ThreadConnections& connections_;
  MultiHandle own_;
  CURLM* multi_ = nullptr;
};

struct BodySink {
  TransferOutcome& outcome;
  std::size_t max_bytes;
  bool out_of_memory = false;
};

// A short count ends the transfer with CURLE_WRITE_ERROR: the body never grows
// past its limit, and a failed allocation must not unwind through libcurl.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<BodySink*>(user);
  const std::size_t bytes = size * count;
  if (bytes > sink.max_bytes - sink.outcome.body.size()) {
    sink.outcome.too_large = true;
    return 0;
  }
  try {
    sink.outcome.body.append(data, bytes);
  } catch (const std::bad_alloc&) {
    sink.out_of_memory = true;
    return 0;
  }
  return bytes;
}

std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
  auto& outcome = *static_cast<TransferOutcome*>(user);
  const std::string_view line(data, size * count);
  // Each response (a redirect, the final answer) starts with its status line.
  if (line.starts_with("HTTP/")) {
    outcome.head.clear();
    outcome.response_received = true;
  }
  outcome.head += line;
  if (common::FindTextIgnoreCase(line, "Set-Cookie:") == 0) {
    outcome.cookie_set = true;
  }
  return size * count;
}

}  // namespace

TransferOutcome RunTransfer(CURL* easy, std::size_t max_body_bytes, const std::stop_token& stop,
                            common::UiThread* ui) {
  TransferOutcome outcome;
  BodySink sink{.outcome = outcome, .max_bytes = max_body_bytes};
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
  // A declared length past the limit ends the transfer before any of the body is read.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_body_bytes));
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &outcome);

  const LentMulti multi;
  if (multi.get() == nullptr || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) {
    outcome.code = CURLE_OUT_OF_MEMORY;
    return outcome;
  }
  std::array<char, CURL_ERROR_SIZE> error_text{};
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text.data());
  const bool pump_window_events = ui != nullptr && ui->IsWindowThread();
  {
    // Declared after `multi`, so it is gone (and not running) before the multi handle is.
    const std::stop_callback wake(stop, [&multi] { curl_multi_wakeup(multi.get()); });
    int running = 1;
    while (true) {
      if (stop.stop_requested()) {
        outcome.stopped = true;
        break;
      }
      if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
        outcome.code = CURLE_FAILED_INIT;
        break;
      }
      if (running == 0) {
        int queued = 0;
        const CURLMsg* message = curl_multi_info_read(multi.get(), &queued);
        outcome.code =
            message != nullptr && message->msg == CURLMSG_DONE && message->easy_handle == easy
                ? message->data.result
                : CURLE_FAILED_INIT;
        break;
      }
      if (curl_multi_poll(multi.get(), nullptr, 0, pump_window_events ? kWindowPumpMs : kIdleWaitMs,
                          nullptr) != CURLM_OK) {
        outcome.code = CURLE_FAILED_INIT;
        break;
      }
      if (pump_window_events) {
        ui->ProcessPendingEvents();
      }
    }
  }
  curl_multi_remove_handle(multi.get(), easy);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
  if (outcome.code == CURLE_FILESIZE_EXCEEDED) outcome.too_large = true;
  if (outcome.code != CURLE_OK) outcome.error_text = error_text.data();
  if (sink.out_of_memory) {
    outcome.code = CURLE_OUT_OF_MEMORY;
    outcome.error_text.clear();  // libcurl's words would blame the write
  }
  // The memory of a refused body goes back at once.
  if (outcome.too_large || sink.out_of_memory) std::string().swap(outcome.body);
  long connects = 0;
  if (curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK) {
    ThisThread().opened += connects;
  }
  return outcome;
}

std::int64_t ConnectionsOpenedOnThisThread() { return ThisThread().opened; }

}  // namespace net
