#pragma once

#include <cstddef>
#include <string>

#include <curl/curl.h>

#include "net/fetch_result.h"

namespace net {

struct TransferOutcome;

// What a failure's text names besides libcurl's code.
struct TransferLimits {
  int seconds = 0;                 // the time-out that applied
  bool per_phase = false;          // the time-out limits each phase, not the whole call
  std::string proxy{};             // "host:port" of the proxy in use; empty: direct
  std::size_t max_body_bytes = 0;  // the body's limit that applied
};

// The failure of a finished transfer on `easy`: from libcurl's code, the one
// place that reads them, or, when the transfer itself went well, from the
// answer's status. kNone for a transfer that ended with a 2xx or 3xx answer.
FetchFailure TransferFailure(CURL* easy, const TransferOutcome& outcome,
                             const TransferLimits& limits);

// A request refused before anything was sent.
FetchFailure NotSent(std::string text);

}  // namespace net
