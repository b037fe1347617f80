#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// What locking does when the list file does not exist yet.
enum class MissingListFile {
  kFail,    // not lockable: a command that reads the list needs it
  kCreate,  // created empty to hold the lock, and removed again on release
            // when it is still that empty file (nothing was saved into it)
};

// An advisory lock on one list file, held by one process (one lock object)
// for the length of a command, so two itempack runs never read and rewrite
// the same list at once. Programs that do not take it are not stopped.
//
// The lock is flock(2) on the list file itself, not on a file beside it: it
// needs no extra file in the seller's folder, follows a symbolic link to the
// list the way writing does, and works in a folder the seller may only read.
// A lock belongs to an inode while the list is replaced by renaming a new file
// over it, so:
//  - after locking, the path is checked to still name the locked inode; when
//    it does not (the holder replaced the list meanwhile) the lock is taken
//    again on what the path names now;
//  - Save() locks the new file before it is renamed into place and only then
//    lets go of the old one, so the list is never unlocked in between. Rewrite
//    the list while holding the lock only through Save().
//
// Failures are values: a lock object that is not Held() says why.
class ListFileLock {
 public:
  // Takes the lock if it is free now (generate: a second run is told the list
  // is in use).
  static ListFileLock TryLock(const std::filesystem::path& file, MissingListFile missing);
  // Takes the lock, waiting up to `wait` for another run to let it go
  // (collect). The wait backs off from 10 ms to 100 ms between attempts.
  static ListFileLock LockWithin(const std::filesystem::path& file, std::chrono::milliseconds wait,
                                 MissingListFile missing);

  ListFileLock() = default;  // holds nothing
  ListFileLock(ListFileLock&& other) noexcept;
  ListFileLock& operator=(ListFileLock&& other) noexcept;
  ListFileLock(const ListFileLock&) = delete;
  ListFileLock& operator=(const ListFileLock&) = delete;
  ~ListFileLock();

  bool Held() const { return fd_ >= 0; }
  // Not held because another process (or another lock object) holds it.
  bool InUse() const { return in_use_; }
  // Why the lock is not held; empty when it is.
  const std::string& Reason() const { return reason_; }

  // Writes the list whole (common::SaveFile, durable) and keeps holding the
  // lock on the new file. Nothing on success, else the reason, with the old
  // list and the lock as they were. Only while Held().
  [[nodiscard]] std::optional<std::string> Save(std::string_view bytes);

  // Lets the lock go (the destructor does too); a list file created for the
  // lock and never saved is removed first.
  void Release();

 private:
  enum class Attempt { kHeld, kInUse, kFailed };
  Attempt TryOnce(const std::filesystem::path& file, MissingListFile missing);

  std::filesystem::path file_;
  int fd_ = -1;
  bool created_ = false;
  bool in_use_ = false;
  std::string reason_;
};

}  // namespace app
