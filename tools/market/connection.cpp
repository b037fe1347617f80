/*
 * Speaks HTTP/1.1 over one ByteStream for the sample market. ReadRequest reads up to the blank
 * line that ends the head. It answers oversized, malformed, chunked-upload or too-large-body
 * requests with a closing error, and otherwise reads exactly Content-Length body bytes. Any bytes
 * past that stay in buffer_ for the next call, so pipelined requests are kept. Answer writes the
 * status line and headers, then the body whole, chunked, repeated, trickled a byte at a time or
 * cut short. Its result tells whether the connection may carry another request.
 */
#include "market/connection.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <poll.h>

namespace market {
namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
// The size of each read and of the repeated-body chunk. Receive keeps a buffer of this size on the
// stack.
constexpr std::size_t kChunkBytes = 64 * 1024;

// An HTTP/1.1 connection stays open unless the client says close; an HTTP/1.0 connection closes
// unless the client asks keep-alive.
bool WantsClose(const Request& request) {
  const auto connection = request.Header("Connection");
  if (connection && EqualsIgnoreCase(*connection, "close")) {
    return true;
  }
  return request.version == "HTTP/1.0" &&
         !(connection && EqualsIgnoreCase(*connection, "keep-alive"));
}

// Content-Length: digits only; empty when malformed.
std::optional<std::size_t> BodyLength(const Request& request) {
  // A request without the header has no body.
  const auto text = request.Header("Content-Length");
  if (!text) {
    return 0;
  }
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), length);
  // from_chars rejects signs and leading spaces, the end check rejects trailing text, and overflow
  // sets an error. So "12 " or "+5" give empty, which leads to a 400.
  if (error != std::errc() || end != text->data() + text->size() || text->empty()) {
    return std::nullopt;
  }
  return length;
}

}  // namespace

Connection::Connection(ByteStream& stream) : stream_(stream) {}

std::optional<Request> Connection::ReadRequest() {
  std::size_t scan_from = 0;
  // buffer_ may already hold the start of this request, left over from the previous one.
  std::size_t head_end = buffer_.find(kHeadEnd);
  while (head_end == std::string::npos) {
    // The limit is checked before each read, so the head may run up to one chunk past
    // kMaxHeadBytes before it is refused. The check after the loop catches a marker found beyond
    // the limit.
    if (buffer_.size() > kMaxHeadBytes) {
      Refuse(431, "Request Header Fields Too Large");
      return std::nullopt;
    }
    // Only the new bytes (and the three before them) can complete the marker.
    scan_from = buffer_.size() < kHeadEnd.size() ? 0 : buffer_.size() - (kHeadEnd.size() - 1);
    if (!Receive()) {
      return std::nullopt;
    }
    head_end = buffer_.find(kHeadEnd, scan_from);
  }
  const std::size_t head_size = head_end + kHeadEnd.size();
  if (head_size > kMaxHeadBytes) {
    Refuse(431, "Request Header Fields Too Large");
    return std::nullopt;
  }
  auto request = ParseRequestHead(buffer_.substr(0, head_size));
  // The head is dropped from the buffer even when it fails to parse. Each refusal below sends
  // Connection: close.
  buffer_.erase(0, head_size);
  if (!request) {
    Refuse(400, "Bad Request");
    return std::nullopt;
  }
  // Bodies are framed by Content-Length alone, so any Transfer-Encoding is refused rather than
  // read.
  if (request->Header("Transfer-Encoding")) {
    Refuse(501, "Not Implemented");
    return std::nullopt;
  }
  const auto length = BodyLength(*request);
  if (!length) {
    Refuse(400, "Bad Request");
    return std::nullopt;
  }
  if (*length > kMaxBodyBytes) {
    Refuse(413, "Payload Too Large");
    return std::nullopt;
  }
  const auto expect = request->Header("Expect");
  // 100 Continue is sent only when the body is not already buffered; a failed send ends the read.
  if (expect && EqualsIgnoreCase(*expect, "100-continue") && buffer_.size() < *length &&
      !SendAll("HTTP/1.1 100 Continue\r\n\r\n")) {
    return std::nullopt;
  }
  while (buffer_.size() < *length) {
    if (!Receive()) {
      return std::nullopt;
    }
  }
  // For example, Content-Length 5 with 8 bytes buffered takes 5 as the body and leaves 3 for the
  // next request.
  request->body = buffer_.substr(0, *length);
  buffer_.erase(0, *length);
  request->over_tls = stream_.OverTls();
  return request;
}

bool Connection::Answer(const Request& request, const Response& response) {
  // Connection: close is announced when the client asked to close or spoke HTTP/1.0 without
  // keep-alive.
  const bool close = WantsClose(request);
  const bool chunked = !response.chunk_sizes.empty();
  const std::size_t length = response.ContentLength();
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
  for (const auto& [name, value] : response.headers) {
    out += name + ": " + value + "\r\n";
  }
  if (chunked) {
    out += "Transfer-Encoding: chunked\r\n";
  } else {
    out += "Content-Length: " + std::to_string(length) + "\r\n";
  }
  if (close) {
    out += "Connection: close\r\n";
  }
  out += "\r\n";
  // HEAD gets the same headers, including the full Content-Length, but no body.
  if (request.method == "HEAD") {
    return SendAll(out) && !close;
  }
  if (chunked) {
    return SendAll(out) && SendChunked(response.body, response.chunk_sizes) && !close;
  }
  // close_after_body_bytes cuts the body short while the header still states the full length. For
  // example, a length of 1000 and a cut at 300 send 300 bytes, and the connection is then not
  // reused.
  const std::size_t count = std::min(length, response.close_after_body_bytes.value_or(length));
  bool sent = false;
  // Repetition sends count bytes cycling through body. The empty-body check keeps SendRepeated
  // from dividing by a zero pattern size.
  if (response.repeat_body_to_size != 0 && !response.body.empty()) {
    sent = SendAll(out) && SendRepeated(response.body, count);
  } else if (response.trickle_every.count() > 0) {
    // Trickling sends one byte per wait and stops early if the peer hangs up.
    sent = SendAll(out) &&
           SendTrickled(std::string_view(response.body).substr(0, count), response.trickle_every);
  } else {
    // In the plain case the head and body go out in one write.
    out.append(response.body, 0, count);
    sent = SendAll(out);
  }
  // True only when the connection may take another request.
  return sent && !close && !response.close_after_body_bytes;
}

// Waits out a pause while watching for the peer to go away. It returns true when the limit passes
// quietly, and false when the peer hung up, the socket reported an error, or poll failed. Without
// a limit it can only return false.
bool Connection::WaitWhileConnected(std::optional<std::chrono::milliseconds> limit) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit.value_or(std::chrono::milliseconds(0));
  while (true) {
    // -1 makes poll wait without end. A deadline already past gives 0, a poll that returns at
    // once.
    int timeout = -1;
    if (limit) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    // Only POLLRDHUP is asked for, so incoming data does not end the wait; poll reports errors and
    // hangups on its own.
    pollfd watch{stream_.Socket(), POLLRDHUP, 0};
    const int ready = poll(&watch, 1, timeout);
    if (ready == 0) {
      return true;
    }
    // An interrupted poll loops and recomputes the time left from the fixed deadline; any event or
    // other error counts as disconnected.
    if (ready > 0 || errno != EINTR) {
      return false;
    }
  }
}

bool Connection::Receive() {
  char chunk[kChunkBytes];
  // A read of zero bytes, whether from a close or an error, appends nothing and reports failure.
  const std::size_t got = stream_.Receive(chunk, sizeof chunk);
  buffer_.append(chunk, got);
  return got > 0;
}

bool Connection::SendAll(std::string_view bytes) { return stream_.SendAll(bytes); }

// Each chunk in a write of its own, so a client meets them in separate reads.
bool Connection::SendChunked(std::string_view body, const std::vector<std::size_t>& sizes) {
  const auto send_chunk = [this](std::string_view data) {
    char size[2 * sizeof(std::size_t)];
    // The chunk size is written in hex without leading zeros, and 2 * sizeof(size_t) characters
    // fit the largest value. For example, 300 bytes become "12c".
    const auto end = std::to_chars(size, size + sizeof size, data.size(), 16).ptr;
    return SendAll(std::string(size, end) + "\r\n" + std::string(data) + "\r\n");
  };
  for (const std::size_t size : sizes) {
    if (body.empty()) {
      break;
    }
    const std::size_t part = std::min(size, body.size());
    // A zero size sends nothing, since an empty chunk would end the stream. For example, a body of
    // 10 with sizes {3, 0, 4} sends chunks of 3 and 4 here, and the last 3 go below.
    if (part != 0 && !send_chunk(body.substr(0, part))) {
      return false;
    }
    body.remove_prefix(part);
  }
  // Whatever the sizes did not cover goes out as one final chunk before the zero-length
  // terminator.
  return (body.empty() || send_chunk(body)) && SendAll("0\r\n\r\n");
}

bool Connection::SendRepeated(std::string_view pattern, std::size_t count) {
  // A whole number of patterns per chunk keeps the repetition seamless across chunks.
  std::string chunk;
  // For example, a 10-byte pattern gives 6553 copies, a 65530-byte chunk; a pattern longer than
  // kChunkBytes is used once.
  const std::size_t copies = std::max<std::size_t>(1, kChunkBytes / pattern.size());
  chunk.reserve(copies * pattern.size());
  for (std::size_t i = 0; i < copies; ++i) {
    chunk += pattern;
  }
  while (count > 0) {
    // The last part may cut the chunk mid-pattern, so exactly count bytes are sent.
    const std::size_t part = std::min(count, chunk.size());
    if (!SendAll(std::string_view(chunk).substr(0, part))) {
      return false;
    }
    count -= part;
  }
  return true;
}

bool Connection::SendTrickled(std::string_view body, std::chrono::milliseconds every) {
  for (const char byte : body) {
    // The wait before each byte is both the pause and the hang-up check.
    if (!WaitWhileConnected(every) || !SendAll(std::string_view(&byte, 1))) {
      return false;
    }
  }
  return true;
}

void Connection::Refuse(int status, std::string_view reason) {
  // Sends a complete answer whose short text body names the status, such as "431 Request Header
  // Fields Too Large". Its send result is ignored, since ReadRequest returns empty right after.
  const std::string body = std::to_string(status) + " " + std::string(reason);
  SendAll("HTTP/1.1 " + body + "\r\nContent-Type: text/plain\r\nContent-Length: " +
          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

}  // namespace market
