#include "market/connection.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <poll.h>
#include <sys/socket.h>

namespace market {
namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::size_t kChunkBytes = 64 * 1024;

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
  const auto text = request.Header("Content-Length");
  if (!text) {
    return 0;
  }
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), length);
  if (error != std::errc() || end != text->data() + text->size() || text->empty()) {
    return std::nullopt;
  }
  return length;
}

}  // namespace

Connection::Connection(int socket) : socket_(socket) {}

std::optional<Request> Connection::ReadRequest() {
  std::size_t scan_from = 0;
  std::size_t head_end = buffer_.find(kHeadEnd);
  while (head_end == std::string::npos) {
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
  buffer_.erase(0, head_size);
  if (!request) {
    Refuse(400, "Bad Request");
    return std::nullopt;
  }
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
  if (expect && EqualsIgnoreCase(*expect, "100-continue") && buffer_.size() < *length &&
      !SendAll("HTTP/1.1 100 Continue\r\n\r\n")) {
    return std::nullopt;
  }
  while (buffer_.size() < *length) {
    if (!Receive()) {
      return std::nullopt;
    }
  }
  request->body = buffer_.substr(0, *length);
  buffer_.erase(0, *length);
  return request;
}

bool Connection::Answer(const Request& request, const Response& response) {
  const bool close = WantsClose(request);
  const std::size_t length = response.ContentLength();
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
  for (const auto& [name, value] : response.headers) {
    out += name + ": " + value + "\r\n";
  }
  out += "Content-Length: " + std::to_string(length) + "\r\n";
  if (close) {
    out += "Connection: close\r\n";
  }
  out += "\r\n";
  if (request.method == "HEAD") {
    return SendAll(out) && !close;
  }
  const std::size_t count = std::min(length, response.close_after_body_bytes.value_or(length));
  bool sent = false;
  if (response.repeat_body_to_size != 0 && !response.body.empty()) {
    sent = SendAll(out) && SendRepeated(response.body, count);
  } else {
    out.append(response.body, 0, count);
    sent = SendAll(out);
  }
  return sent && !close && !response.close_after_body_bytes;
}

bool Connection::WaitWhileConnected(std::optional<std::chrono::milliseconds> limit) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit.value_or(std::chrono::milliseconds(0));
  while (true) {
    int timeout = -1;
    if (limit) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    pollfd watch{socket_, POLLRDHUP, 0};
    const int ready = poll(&watch, 1, timeout);
    if (ready == 0) {
      return true;
    }
    if (ready > 0 || errno != EINTR) {
      return false;
    }
  }
}

bool Connection::Receive() {
  char chunk[kChunkBytes];
  while (true) {
    const ssize_t got = recv(socket_, chunk, sizeof chunk, 0);
    if (got > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(got));
      return true;
    }
    if (got == 0 || errno != EINTR) {
      return false;
    }
  }
}

bool Connection::SendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool Connection::SendRepeated(std::string_view pattern, std::size_t count) {
  // A whole number of patterns per chunk keeps the repetition seamless across chunks.
  std::string chunk;
  const std::size_t copies = std::max<std::size_t>(1, kChunkBytes / pattern.size());
  chunk.reserve(copies * pattern.size());
  for (std::size_t i = 0; i < copies; ++i) {
    chunk += pattern;
  }
  while (count > 0) {
    const std::size_t part = std::min(count, chunk.size());
    if (!SendAll(std::string_view(chunk).substr(0, part))) {
      return false;
    }
    count -= part;
  }
  return true;
}

void Connection::Refuse(int status, std::string_view reason) {
  const std::string body = std::to_string(status) + " " + std::string(reason);
  SendAll("HTTP/1.1 " + body + "\r\nContent-Type: text/plain\r\nContent-Length: " +
          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

}  // namespace market
