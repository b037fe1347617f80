/*
 * Implements the connection byte interface over a plain socket. Reads and writes go straight to
 * the socket, retrying only when a signal interrupted the call. The socket is left for its owner
 * to close.
 */
#include "market/byte_stream.h"

#include <cerrno>
#include <sys/socket.h>

namespace market {

PlainStream::PlainStream(int socket) : socket_(socket) {}

std::size_t PlainStream::Receive(char* data, std::size_t size) {
  while (true) {
    const ssize_t got = recv(socket_, data, size, 0);
    if (got > 0) {
      return static_cast<std::size_t>(got);
    }
    // Zero means the peer closed, and any error other than EINTR also maps to 0, the interface's
    // single "stream ended" result.
    if (got == 0 || errno != EINTR) {
      return 0;
    }
  }
}

bool PlainStream::SendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE. A short send loops with the
    // remaining bytes.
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

int PlainStream::Socket() const { return socket_; }

bool PlainStream::OverTls() const { return false; }

}  // namespace market
