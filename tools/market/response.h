#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "market/request.h"

namespace market {

// What a route answers, with the faults the market can play.
struct Response {
  int status = 200;
  std::string reason = "OK";
  // Sent in this order after the status line; Content-Length is added by the server.
  std::vector<HeaderLine> headers;
  std::string body;
  // When not 0: the body is `body` repeated up to this many bytes, made while sending,
  // so very large answers are never held in memory.
  std::size_t repeat_body_to_size = 0;
  // When not empty: sent "Transfer-Encoding: chunked", the body cut into chunks of
  // these sizes (what they leave over in one more chunk).
  std::vector<std::size_t> chunk_sizes;

  // Waits this long before answering (ends early when the client goes away).
  std::chrono::milliseconds latency{0};
  // Never answers; the connection ends when the client goes away or the server stops.
  bool stall = false;
  // Declares the full Content-Length, sends only this many body bytes, then closes.
  std::optional<std::size_t> close_after_body_bytes;
  // When not 0: the body goes out one byte at a time, each after this long
  // (ends early when the client goes away).
  std::chrono::milliseconds trickle_every{0};

  static Response Ok(std::string body, std::string content_type);
  static Response Redirect(std::string location);          // 302
  static Response MovedPermanently(std::string location);  // 301
  static Response NotFound();

  std::size_t ContentLength() const;
};

}  // namespace market
