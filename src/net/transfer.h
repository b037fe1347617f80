#pragma once

#include <cstddef>
#include <stop_token>
#include <string>

#include <curl/curl.h>

namespace common {
class UiThread;
}

namespace net {

struct TransferOutcome {
  CURLcode code = CURLE_OK;
  bool stopped = false;            // the stop token ended it
  bool response_received = false;  // at least one status line arrived
  bool cookie_set = false;         // some response (redirects included) had Set-Cookie
  bool too_large = false;          // the body passed its limit: the transfer ended, body empty
  std::string head;                // the last response's status line and header lines
  std::string body;
  std::string error_text;  // libcurl's detailed message when it ended with an error
};

// Runs the prepared easy handle's transfer on the calling thread until it ends,
// libcurl's own limits end it, its body passes `max_body_bytes`, or `stop` is
// requested (which wakes the wait at once). The transfer takes and leaves its
// connection in the thread's own cache. With `ui` and on its window thread,
// pending window events run while waiting.
TransferOutcome RunTransfer(CURL* easy, std::size_t max_body_bytes, const std::stop_token& stop,
                            common::UiThread* ui);

}  // namespace net
