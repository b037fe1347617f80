#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/byte_stream.h"
#include "market/request.h"
#include "market/response.h"

namespace market {

// One accepted connection: reads requests and writes answers (HTTP/1.1, keep-alive,
// Content-Length or chunked bodies). It never closes the socket; the server does,
// after the connection's thread has ended, so a descriptor is never reused under it.
class Connection {
 public:
  static constexpr std::size_t kMaxHeadBytes = 64 * 1024;
  static constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;

  explicit Connection(ByteStream& stream);

  // The next complete request, marked when it came over TLS; empty when the peer closed, the socket
  // was shut down, or the request was refused with an error answer (malformed, too large).
  std::optional<Request> ReadRequest();

  // Sends the answer, playing its faults; false when the connection must end.
  bool Answer(const Request& request, const Response& response);

  // Waits until the peer hangs up or the socket is shut down, at most `limit`
  // (without limit when empty). True when the whole time passed.
  bool WaitWhileConnected(std::optional<std::chrono::milliseconds> limit);

 private:
  bool Receive();
  bool SendAll(std::string_view bytes);
  bool SendChunked(std::string_view body, const std::vector<std::size_t>& sizes);
  bool SendRepeated(std::string_view pattern, std::size_t count);
  bool SendTrickled(std::string_view body, std::chrono::milliseconds every);
  void Refuse(int status, std::string_view reason);

  ByteStream& stream_;
  std::string buffer_;
};

}  // namespace market
