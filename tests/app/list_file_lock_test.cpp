#include "app/list/list_file_lock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "app/whole_file.h"
#include "temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::HasSubstr;

class ListFileLockTest : public testing::Test {
 protected:
  TempFolder folder_;
  fs::path list_ = folder_.Path() / "list.txt";
};

TEST_F(ListFileLockTest, SecondLockIsRefusedUntilTheFirstGoes) {
  WriteFileBytes(list_, "a||1||||u\r\n");
  auto first = ListFileLock::TryLock(list_, MissingListFile::kFail);
  ASSERT_TRUE(first.Held()) << first.Reason();
  EXPECT_EQ(first.Reason(), "");

  const auto second = ListFileLock::TryLock(list_, MissingListFile::kFail);
  EXPECT_FALSE(second.Held());
  EXPECT_TRUE(second.InUse());
  EXPECT_EQ(second.Reason(),
            "the list file " + list_.string() + " is in use by another itempack run");
  const auto waited = ListFileLock::LockWithin(list_, 30ms, MissingListFile::kCreate);
  EXPECT_FALSE(waited.Held());
  EXPECT_TRUE(waited.InUse());

  first.Release();
  EXPECT_TRUE(ListFileLock::TryLock(list_, MissingListFile::kFail).Held());
  EXPECT_EQ(ReadFileBytes(list_), "a||1||||u\r\n") << "locking reads and writes nothing";
}

// A link to the list and the list itself are one list.
TEST_F(ListFileLockTest, LinkAndTargetShareTheLock) {
  WriteFileBytes(list_, "");
  fs::create_symlink(list_.filename(), folder_.Path() / "link.txt");
  const auto through_link =
      ListFileLock::TryLock(folder_.Path() / "link.txt", MissingListFile::kFail);
  ASSERT_TRUE(through_link.Held()) << through_link.Reason();
  EXPECT_TRUE(ListFileLock::TryLock(list_, MissingListFile::kFail).InUse());
}

// The new list takes the old one's place by a rename: a run arriving after it
// must still find the list locked, and the lock must hold on through more
// saves.
TEST_F(ListFileLockTest, SaveKeepsTheListLockedAcrossTheRename) {
  WriteFileBytes(list_, "old\r\n");
  auto holder = ListFileLock::TryLock(list_, MissingListFile::kFail);
  ASSERT_TRUE(holder.Held()) << holder.Reason();
  for (const char* bytes : {"first\r\n", "second\r\n"}) {
    ASSERT_EQ(holder.Save(bytes), std::nullopt);
    EXPECT_EQ(ReadFileBytes(list_), bytes);
    EXPECT_TRUE(ListFileLock::TryLock(list_, MissingListFile::kFail).InUse());
  }
  holder.Release();
  EXPECT_TRUE(ListFileLock::TryLock(list_, MissingListFile::kFail).Held());
}

TEST_F(ListFileLockTest, FailedSaveKeepsTheOldListAndTheLock) {
  WriteFileBytes(list_, "old\r\n");
  auto holder = ListFileLock::TryLock(list_, MissingListFile::kFail);
  ASSERT_TRUE(holder.Held()) << holder.Reason();
  // The folder where the temporary would go is gone: the save cannot start.
  fs::rename(folder_.Path(), folder_.Path().string() + "-moved");
  const auto reason = holder.Save("new\r\n");
  fs::rename(folder_.Path().string() + "-moved", folder_.Path());
  ASSERT_TRUE(reason.has_value());
  EXPECT_THAT(*reason, HasSubstr("cannot create a temporary file"));
  EXPECT_EQ(ReadFileBytes(list_), "old\r\n");
  EXPECT_TRUE(holder.Held());
  EXPECT_TRUE(ListFileLock::TryLock(list_, MissingListFile::kFail).InUse());
}

struct MissingCase {
  const char* name;
  std::optional<std::string> before;  // the list's bytes, none when missing
  MissingListFile missing;
  std::optional<std::string> saved;  // what the holder saves, if anything
  bool held;
  std::optional<std::string> after;  // the list's bytes after release
};

const MissingCase kMissingCases[] = {
    {"MissingFailsWithoutCreate", std::nullopt, MissingListFile::kFail, std::nullopt, false,
     std::nullopt},
    {"CreatedAndUnusedIsRemoved", std::nullopt, MissingListFile::kCreate, std::nullopt, true,
     std::nullopt},
    {"CreatedAndSavedStays", std::nullopt, MissingListFile::kCreate, "a||1||||u\r\n", true,
     "a||1||||u\r\n"},
    {"CreatedAndSavedEmptyStays", std::nullopt, MissingListFile::kCreate, "", true, ""},
    {"ExistingEmptyListStays", "", MissingListFile::kCreate, std::nullopt, true, ""},
};

TEST_F(ListFileLockTest, FolderIsNoListFile) {
  fs::create_directory(list_);
  const auto lock = ListFileLock::TryLock(list_, MissingListFile::kCreate);
  EXPECT_FALSE(lock.Held());
  EXPECT_FALSE(lock.InUse());
  EXPECT_EQ(lock.Reason(), "cannot open the list file " + list_.string() + ": Is a directory");
}

TEST_F(ListFileLockTest, MissingListIsCreatedOnlyWhenAskedAndKeptOnlyWhenSaved) {
  for (const auto& c : kMissingCases) {
    SCOPED_TRACE(c.name);
    fs::remove(list_);
    if (c.before) WriteFileBytes(list_, *c.before);
    {
      auto lock = ListFileLock::TryLock(list_, c.missing);
      ASSERT_EQ(lock.Held(), c.held) << lock.Reason();
      if (!c.held) {
        EXPECT_FALSE(lock.InUse());
        EXPECT_EQ(lock.Reason(),
                  "cannot open the list file " + list_.string() + ": No such file or directory");
      }
      if (c.saved) {
        EXPECT_EQ(lock.Save(*c.saved), std::nullopt);
      }
    }
    EXPECT_EQ(ReadWholeFile(list_), c.after);
  }
}

// While one run holds a list it created, a second finds it in use; once the
// first leaves it unused (and so removed), the second creates it anew.
TEST_F(ListFileLockTest, SecondRunWaitsOnACreatedList) {
  auto first = ListFileLock::TryLock(list_, MissingListFile::kCreate);
  ASSERT_TRUE(first.Held()) << first.Reason();
  EXPECT_TRUE(ListFileLock::TryLock(list_, MissingListFile::kCreate).InUse());
  first.Release();
  EXPECT_FALSE(fs::exists(list_));
  auto second = ListFileLock::TryLock(list_, MissingListFile::kCreate);
  ASSERT_TRUE(second.Held()) << second.Reason();
  EXPECT_TRUE(fs::exists(list_));
}

// A child process: blocks on the pipe until the parent writes or closes it.
void AwaitByte(int fd) {
  char byte = 0;
  while (read(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ListFileLockTest, AnotherProcessHoldingTheListIsWaitedFor) {
  WriteFileBytes(list_, "a||1||||u\r\n");
  int locked[2];
  int release[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto lock = ListFileLock::TryLock(list_, MissingListFile::kFail);
    const char held = lock.Held() ? 'y' : 'n';
    if (write(locked[1], &held, 1) != 1) _exit(2);
    AwaitByte(release[0]);
    _exit(0);  // the lock goes with the process
  }
  char held = 0;
  ASSERT_EQ(read(locked[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  EXPECT_TRUE(ListFileLock::TryLock(list_, MissingListFile::kFail).InUse());

  ASSERT_EQ(write(release[1], "x", 1), 1);
  const auto waited = ListFileLock::LockWithin(list_, 20s, MissingListFile::kFail);
  EXPECT_TRUE(waited.Held()) << waited.Reason();
  EXPECT_EQ(ExitCodeOf(child), 0);
  for (const int fd : {locked[0], locked[1], release[0], release[1]}) close(fd);
}

// Tries again at once, so that attempts fall between another run's opening
// of the list and its rename as often as they can.
ListFileLock LockBySpinning(const fs::path& list) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  for (long attempt = 0; attempt < 10'000'000 && std::chrono::steady_clock::now() < deadline;
       ++attempt) {
    auto lock = ListFileLock::TryLock(list, MissingListFile::kFail);
    if (!lock.InUse()) return lock;
  }
  return {};
}

// Runs that each read the list, add a line and save it, all at once: with the
// lock held across every rename and checked against the path after locking,
// no run ever reads a list another is about to replace, so no line is lost.
TEST_F(ListFileLockTest, ConcurrentRunsLoseNoUpdate) {
  constexpr int kRuns = 3;
  constexpr int kUpdates = 40;
  WriteFileBytes(list_, "");
  pid_t children[kRuns];
  for (int run = 0; run < kRuns; ++run) {
    children[run] = fork();
    ASSERT_GE(children[run], 0);
    if (children[run] == 0) {
      for (int update = 0; update < kUpdates; ++update) {
        auto lock = run == 0 ? ListFileLock::LockWithin(list_, 60s, MissingListFile::kFail)
                             : LockBySpinning(list_);
        const auto bytes = ReadWholeFile(list_);
        if (!lock.Held() || !bytes) _exit(2);
        if (lock.Save(*bytes + std::to_string(run) + "\n")) _exit(3);
      }
      _exit(0);
    }
  }
  for (const pid_t child : children) EXPECT_EQ(ExitCodeOf(child), 0);
  const auto bytes = ReadWholeFile(list_);
  ASSERT_TRUE(bytes.has_value());
  for (int run = 0; run < kRuns; ++run) {
    EXPECT_EQ(std::count(bytes->begin(), bytes->end(), '0' + run), kUpdates) << run;
  }
}

}  // namespace
}  // namespace app
