#include "check/file_reading.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "check/messages.h"
#include "convert/picture_format.h"

namespace check {
namespace {

enum class Kind { kMissing, kRegular, kFolder, kPipe, kDevice, kSocket, kOther, kUnreadable };

Kind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return Kind::kRegular;
  if (S_ISDIR(mode)) return Kind::kFolder;
  if (S_ISFIFO(mode)) return Kind::kPipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Kind::kDevice;
  if (S_ISSOCK(mode)) return Kind::kSocket;
  return Kind::kOther;
}

// A descriptor of a regular file, or what the name is instead.
class RegularFile {
 public:
  explicit RegularFile(const std::filesystem::path& file) {
    struct stat named {};
    if (stat(file.c_str(), &named) != 0) {
      kind_ = errno == ENOENT || errno == ENOTDIR ? Kind::kMissing : Kind::kUnreadable;
      return;
    }
    kind_ = KindOfMode(named.st_mode);
    if (kind_ != Kind::kRegular) return;
    // Without O_NONBLOCK, opening a pipe put in the file's place since the
    // look above would wait for a writer; the descriptor's own type decides.
    fd_ = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      kind_ = errno == ENOENT ? Kind::kMissing : Kind::kUnreadable;
      return;
    }
    struct stat info {};
    if (fstat(fd_, &info) != 0) {
      kind_ = Kind::kUnreadable;
    } else {
      kind_ = KindOfMode(info.st_mode);
      size_ = static_cast<std::uintmax_t>(info.st_size);
    }
    if (kind_ != Kind::kRegular) Close();
  }
  ~RegularFile() { Close(); }
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  Kind kind() const { return kind_; }
  std::uintmax_t size() const { return size_; }

  // Up to `size` bytes into `into`, fewer only at the end of the file; -1 on
  // an error.
  long long Read(char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      const ssize_t read_now = read(fd_, into + got, size - got);
      if (read_now < 0 && errno == EINTR) continue;
      if (read_now < 0) return -1;
      if (read_now == 0) break;
      got += static_cast<std::size_t>(read_now);
    }
    return static_cast<long long>(got);
  }

 private:
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  Kind kind_ = Kind::kUnreadable;
  std::uintmax_t size_ = 0;
};

std::string NotRead(Kind kind) {
  switch (kind) {
    case Kind::kMissing:
      return messages::NoSuchFile();
    case Kind::kFolder:
      return messages::IsAFolder();
    case Kind::kPipe:
      return messages::IsAPipe();
    case Kind::kDevice:
      return messages::IsADevice();
    case Kind::kSocket:
      return messages::IsASocket();
    case Kind::kOther:
      return messages::NotARegularFile();
    case Kind::kRegular:
    case Kind::kUnreadable:
      break;
  }
  return messages::CannotRead();
}

PackageText Failure(std::string reason) { return {{}, std::move(reason)}; }

}  // namespace

PackageText ReadPackageText(const std::filesystem::path& file) {
  RegularFile opened(file);
  if (opened.kind() != Kind::kRegular) return Failure(NotRead(opened.kind()));
  if (opened.size() > kMaxPackageBytes) return Failure(messages::TooLarge(opened.size()));
  std::string bytes(static_cast<std::size_t>(opened.size()), '\0');
  const long long got = opened.Read(bytes.data(), bytes.size());
  if (got < 0) return Failure(messages::CannotRead());
  bytes.resize(static_cast<std::size_t>(got));
  // A file still being written may have grown since its size was taken; the
  // limit holds for what is read.
  std::array<char, std::size_t{64} * 1024> block;
  for (long long more = 0; (more = opened.Read(block.data(), block.size())) != 0;) {
    if (more < 0) return Failure(messages::CannotRead());
    if (bytes.size() + static_cast<std::size_t>(more) > kMaxPackageBytes) {
      return Failure(messages::TooLarge(bytes.size() + static_cast<std::size_t>(more)));
    }
    bytes.append(block.data(), static_cast<std::size_t>(more));
  }
  return {std::move(bytes), std::nullopt};
}

PictureContent PictureContentOf(const std::filesystem::path& file) {
  RegularFile opened(file);
  if (opened.kind() != Kind::kRegular) return PictureContent::kMissing;
  std::array<char, convert::kPictureHeadBytes> head{};
  const long long got = opened.Read(head.data(), head.size());
  // One the listing tool cannot read either is as good as missing.
  if (got < 0) return PictureContent::kMissing;
  if (got == 0) return PictureContent::kEmpty;
  // The formats the marketplace's picture space takes, by their signatures.
  switch (convert::PictureFormatOf(std::string_view(head.data(), static_cast<std::size_t>(got)))) {
    case convert::PictureFormat::kJpeg:
    case convert::PictureFormat::kPng:
    case convert::PictureFormat::kGif:
      return PictureContent::kImage;
    case convert::PictureFormat::kWebp:
      return PictureContent::kWebp;
    case convert::PictureFormat::kAvif:
      return PictureContent::kAvif;
    case convert::PictureFormat::kOther:
      break;
  }
  return PictureContent::kNotAnImage;
}

}  // namespace check
