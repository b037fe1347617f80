#include "net/transfer.h"

#include <array>
#include <memory>
#include <string_view>

#include "common/gbk_text.h"
#include "common/ui_thread.h"

namespace net {
namespace {

// How long one wait may last while window events are to be kept flowing.
constexpr int kWindowPumpMs = 50;
// Otherwise libcurl's own timers and the stop wake-up end a wait; this is a backstop.
constexpr int kIdleWaitMs = 1000;
// The shared connection cache is trimmed to this size by whichever multi handle
// returns a connection; libcurl's default for a one-transfer multi handle is 4,
// fewer than the threads that fetch at once, which would close warm connections.
constexpr long kMaxCachedConnections = 32;

struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<TransferOutcome*>(user)->body.append(data, size * count);
  return size * count;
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

TransferOutcome RunTransfer(CURL* easy, const std::stop_token& stop, common::UiThread* ui) {
  TransferOutcome outcome;
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &outcome);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &outcome);

  const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!multi ||
      curl_multi_setopt(multi.get(), CURLMOPT_MAXCONNECTS, kMaxCachedConnections) != CURLM_OK ||
      curl_multi_add_handle(multi.get(), easy) != CURLM_OK) {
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
        outcome.code = message != nullptr && message->msg == CURLMSG_DONE ? message->data.result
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
  if (outcome.code != CURLE_OK) outcome.error_text = error_text.data();
  return outcome;
}

}  // namespace net
