#include "app/list/list_file_lock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "common/save_file.h"

namespace app {
namespace {

// Each time the path turns out to name another inode than the one locked, the
// holder replaced the list in between; that settles within a few rounds
// unless something rewrites the list without end.
constexpr int kMaxReopens = 100;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string Because(const std::string& what, const std::filesystem::path& file, int error) {
  return what + " " + file.string() + ": " + std::strerror(error);
}

int LockNow(int fd) {
  int result = 0;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

ListFileLock ListFileLock::TryLock(const std::filesystem::path& file, MissingListFile missing) {
  ListFileLock lock;
  lock.TryOnce(file, missing);
  return lock;
}

ListFileLock ListFileLock::LockWithin(const std::filesystem::path& file,
                                      std::chrono::milliseconds wait, MissingListFile missing) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + wait;
  std::chrono::milliseconds pause{10};
  ListFileLock lock;
  while (lock.TryOnce(file, missing) == Attempt::kInUse) {
    const auto now = Clock::now();
    if (now >= deadline) break;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds{100});
  }
  return lock;
}

ListFileLock::Attempt ListFileLock::TryOnce(const std::filesystem::path& file,
                                            MissingListFile missing) {
  Release();
  in_use_ = false;
  for (int round = 0; round < kMaxReopens; ++round) {
    bool created = false;
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && missing == MissingListFile::kCreate) {
      // O_EXCL tells whether this run made the file, so release only ever
      // removes a file of its own.
      fd = open(file.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;  // made by someone else just now
      created = fd >= 0;
    }
    if (fd < 0) {
      reason_ = Because("cannot open the list file", file, errno);
      return Attempt::kFailed;
    }
    if (LockNow(fd) != 0) {
      const int error = errno;
      close(fd);
      if (error == EWOULDBLOCK) {
        in_use_ = true;
        reason_ = "the list file " + file.string() + " is in use by another itempack run";
        return Attempt::kInUse;
      }
      reason_ = Because("cannot lock the list file", file, error);
      return Attempt::kFailed;
    }
    struct stat locked {};
    struct stat named {};
    const bool still_named =
        fstat(fd, &locked) == 0 && stat(file.c_str(), &named) == 0 && SameFile(locked, named);
    if (still_named && S_ISDIR(locked.st_mode)) {
      // A folder opens and locks like a file, but no list can be saved there.
      close(fd);
      reason_ = Because("cannot open the list file", file, EISDIR);
      return Attempt::kFailed;
    }
    if (still_named) {
      file_ = file;
      fd_ = fd;
      created_ = created;
      reason_.clear();
      return Attempt::kHeld;
    }
    // Locked a file that has since been replaced or removed: the lock that
    // counts is the one on what the path names now.
    close(fd);
  }
  reason_ = "the list file " + file.string() + " keeps being replaced";
  return Attempt::kFailed;
}

ListFileLock::ListFileLock(ListFileLock&& other) noexcept
    : file_(std::move(other.file_)),
      fd_(std::exchange(other.fd_, -1)),
      created_(std::exchange(other.created_, false)),
      in_use_(other.in_use_),
      reason_(std::move(other.reason_)) {}

ListFileLock& ListFileLock::operator=(ListFileLock&& other) noexcept {
  if (this != &other) {
    Release();
    file_ = std::move(other.file_);
    fd_ = std::exchange(other.fd_, -1);
    created_ = std::exchange(other.created_, false);
    in_use_ = other.in_use_;
    reason_ = std::move(other.reason_);
  }
  return *this;
}

ListFileLock::~ListFileLock() { Release(); }

std::optional<std::string> ListFileLock::Save(std::string_view bytes) {
  if (!Held()) return "the list file is not locked";
  int next_fd = -1;
  common::SaveOptions options;
  options.before_rename = [&next_fd](int fd) -> std::optional<std::string> {
    // A second descriptor keeps the new file's lock after SaveFile closes its
    // own; nobody else knows the temporary's name, so this never waits.
    next_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (next_fd < 0 || LockNow(next_fd) != 0) {
      const int error = errno;
      return std::string("cannot lock the new list file: ") + std::strerror(error);
    }
    return std::nullopt;
  };
  auto failure = common::SaveFile(file_, bytes, options);
  // A failure after the rename (flushing the folder) still put the new file
  // in place: the lock must move to it all the same.
  struct stat locked {};
  struct stat named {};
  const bool replaced = next_fd >= 0 && fstat(next_fd, &locked) == 0 &&
                        stat(file_.c_str(), &named) == 0 && SameFile(locked, named);
  if (!replaced) {
    if (next_fd >= 0) close(next_fd);
    return failure;
  }
  // Waiters on the old inode wake now, find the path names the new one and
  // queue on it.
  close(std::exchange(fd_, next_fd));
  created_ = false;
  return failure;
}

void ListFileLock::Release() {
  if (fd_ < 0) return;
  struct stat locked {};
  struct stat named {};
  // Removed while still locked, so a waiter that opened it finds the path
  // gone and starts over; only when it is still this run's untouched file.
  if (created_ && fstat(fd_, &locked) == 0 && lstat(file_.c_str(), &named) == 0 &&
      SameFile(locked, named) && named.st_size == 0) {
    unlink(file_.c_str());
  }
  close(fd_);
  fd_ = -1;
  created_ = false;
}

}  // namespace app
