#include "common/encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include <iconv.h>

namespace common {
namespace {

constexpr char kReplacement = '?';

// glibc converts UTF-8 to GBK in two steps and, when the second step meets a
// character without mapping, converts the first step's whole buffer again to
// find it. Bounded chunks keep that cost per bad character small.
constexpr std::size_t kChunkSize = 1024;

// One conversion direction. iconv descriptors keep shift state and must not be
// shared between threads, so every thread opens its own.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (IsOpen()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // iconv_open reports failure as (iconv_t)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle() const { return cd_; }

 private:
  iconv_t cd_;
};

// How many input bytes an unconvertible character at the start of `rest` spans.
using SkipLength = std::size_t (*)(std::string_view rest);

bool IsGbkTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

// A well-formed pair without a mapping goes as one character; anything else
// loses one byte so that the next byte gets its own chance.
std::size_t GbkSkipLength(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  if (lead >= 0x81 && lead <= 0xFE && rest.size() >= 2 &&
      IsGbkTrailByte(static_cast<unsigned char>(rest[1]))) {
    return 2;
  }
  return 1;
}

// The lead byte and as many continuation bytes as it announces and as follow.
std::size_t Utf8SkipLength(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  std::size_t skip = 1;
  while (skip < length && skip < rest.size() &&
         (static_cast<unsigned char>(rest[skip]) & 0xC0) == 0x80) {
    ++skip;
  }
  return skip;
}

std::string Convert(const Converter& converter, std::string_view input, SkipLength skip_length) {
  std::string output;
  if (input.empty() || !converter.IsOpen()) return output;
  iconv_t cd = converter.Handle();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state

  // Two GBK bytes give at most three UTF-8 bytes; UTF-8 never grows into GBK.
  output.resize(input.size() + input.size() / 2 + 4);
  std::size_t written = 0;
  std::size_t consumed = 0;
  while (consumed < input.size()) {
    const std::size_t chunk_end = std::min(input.size(), consumed + kChunkSize);
    // iconv takes char** for its input although it never writes through it.
    char* in = const_cast<char*>(input.data() + consumed);
    std::size_t in_left = chunk_end - consumed;
    char* out = output.data() + written;
    std::size_t out_left = output.size() - written;
    const std::size_t result = iconv(cd, &in, &in_left, &out, &out_left);
    const int error = errno;
    consumed = chunk_end - in_left;
    written = output.size() - out_left;
    if (result != static_cast<std::size_t>(-1)) continue;
    if (error == E2BIG) {
      output.resize(output.size() * 2);
      continue;
    }
    // A character cut by the chunk's end is completed by the next chunk.
    if (error == EINVAL && chunk_end < input.size()) continue;
    // EILSEQ: no mapping or malformed; EINVAL: a character cut off at the end.
    if (written == output.size()) output.resize(output.size() * 2);
    output[written++] = kReplacement;
    consumed += skip_length(input.substr(consumed));
  }
  output.resize(written);
  return output;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  thread_local const Converter converter("UTF-8", "GBK");
  return Convert(converter, gbk, GbkSkipLength);
}

std::string Utf8ToGbk(std::string_view utf8) {
  thread_local const Converter converter("GBK", "UTF-8");
  return Convert(converter, utf8, Utf8SkipLength);
}

// UTF-8 is the file-name encoding on POSIX; on Windows the char8_t overloads
// go through the wide API, so one form serves both.
std::filesystem::path PathFromText(std::string_view gbk) {
  const std::string utf8 = GbkToUtf8(gbk);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextFromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return Utf8ToGbk(std::string(utf8.begin(), utf8.end()));
}

}  // namespace common
