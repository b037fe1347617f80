#pragma once

#include <cstddef>
#include <string_view>

namespace market {

// The bytes of one accepted connection, plain or inside TLS, so that the same
// request and answer code serves both.
class ByteStream {
 public:
  virtual ~ByteStream() = default;

  // Some bytes into `data`; 0 when the peer closed, the socket was shut down or
  // the stream broke.
  virtual std::size_t Receive(char* data, std::size_t size) = 0;
  // False when not all of them could be sent.
  virtual bool SendAll(std::string_view bytes) = 0;
  // The socket underneath, to watch for the peer hanging up.
  virtual int Socket() const = 0;
  virtual bool OverTls() const = 0;
};

// The socket's own bytes. Never closes the socket.
class PlainStream : public ByteStream {
 public:
  explicit PlainStream(int socket);

  std::size_t Receive(char* data, std::size_t size) override;
  bool SendAll(std::string_view bytes) override;
  int Socket() const override;
  bool OverTls() const override;

 private:
  int socket_;
};

}  // namespace market
