#include "gui/page_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/encoding.h"
#include "common/gbk_text.h"

namespace gui {
namespace {

// Only the file's start says it is a web archive: its MIME headers.
constexpr std::size_t kHeadersLookedAt = 4096;

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

bool IsWebArchive(std::string_view bytes) {
  return common::ContainsTextIgnoreCase(bytes.substr(0, kHeadersLookedAt), "multipart/related");
}

std::string Failure(const char* utf8_reason, const std::filesystem::path& file) {
  return common::Utf8ToGbk(utf8_reason) + common::TextFromPath(file);
}

// Closes the descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string DecodedWebArchive(std::string_view bytes) {
  std::string decoded;
  decoded.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != '=' || at + 1 == bytes.size()) {
      decoded += bytes[at];
      continue;
    }
    const std::string_view rest = bytes.substr(at + 1);
    if (rest.starts_with("\r\n") || rest.starts_with("\n")) {
      at += rest.starts_with("\r\n") ? 2 : 1;
      continue;
    }
    const int high = HexValue(rest[0]);
    const int low = rest.size() > 1 ? HexValue(rest[1]) : -1;
    if (high < 0 || low < 0) {
      decoded += '=';
      continue;
    }
    decoded += static_cast<char>(high * 16 + low);
    at += 2;
  }
  return decoded;
}

PageFile ReadPageFile(const std::filesystem::path& file) {
  // O_NONBLOCK: opening a pipe waits for a writer otherwise; the descriptor's
  // own type decides what is read.
  const Descriptor opened(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (opened.fd() < 0) return {{}, Failure("无法打开文件：", file)};
  struct stat info {};
  if (fstat(opened.fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return {{}, Failure("不是普通文件，未导入：", file)};
  }
  const auto too_large = [&] { return PageFile{{}, Failure("文件超过 64 MB，未导入：", file)}; };
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxPageFileBytes) return too_large();
  std::string bytes;
  // Read to its end, not to the size seen: a file still being written grows.
  char block[64 * 1024];
  while (true) {
    const ssize_t got = read(opened.fd(), block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {{}, Failure("读取文件失败：", file)};
    if (got == 0) break;
    if (bytes.size() + static_cast<std::size_t>(got) > kMaxPageFileBytes) return too_large();
    bytes.append(block, static_cast<std::size_t>(got));
  }
  if (IsWebArchive(bytes)) bytes = DecodedWebArchive(bytes);
  return {std::move(bytes), std::nullopt};
}

}  // namespace gui
