/*
 * Checks SaveFile, which writes bytes to a path through a temporary that replaces the file whole.
 * On failure it returns a reason and leaves the old file as it was. The table test sets the umask
 * to 022 and restores it afterwards. Each row lays out a fresh folder, saves mixed bytes through a
 * path and options, then checks three things: the reason, the bytes and mode of the file that must
 * hold the result, and that the folder holds exactly the expected names, so no temporary is left
 * behind. Separate tests check that root's owner is kept, that the before_rename hook sees the
 * finished bytes before the old file is replaced, and that a save into a folder the process cannot
 * write gives its reason.
 */
#include "common/save_file.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>

#include "temp_folder.h"

namespace common {
namespace {

namespace fs = std::filesystem;
using app::ReadFileBytes;
using app::TempFolder;
using app::WriteFileBytes;
using testing::HasSubstr;
using testing::UnorderedElementsAreArray;
using namespace std::string_literals;

// The table test installs this umask so the expected mode of a new file is fixed whatever umask
// the test runner has. For example, 0666 & ~022 gives 0644.
constexpr mode_t kUmask = 022;

// Returns the permission bits with setuid, setgid and sticky, but without the file type bits. A
// failed stat is reported as a test failure and returns the zeroed mode 0.
mode_t ModeOf(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(stat(file.c_str(), &info), 0) << file;
  return info.st_mode & 07777;
}

// Every name in the folder and its subfolders, relative to it: a temporary
// left behind shows up here.
std::vector<std::string> NamesIn(const fs::path& folder) {
  // By default the recursive iterator does not descend through directory links, so a link appears
  // once, under its own name.
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(entry.path().lexically_relative(folder).string());
  }
  return names;
}

// Sets the mode explicitly after writing, so the umask cannot trim it. With umask 022, 0666 stays
// 0666.
void WriteWithMode(const fs::path& file, const std::string& bytes, mode_t mode) {
  WriteFileBytes(file, bytes);
  fs::permissions(file, static_cast<fs::perms>(mode));
}

SaveOptions PrivateMode() {
  SaveOptions options;
  options.private_mode = true;
  return options;
}

SaveOptions NotDurable() {
  SaveOptions options;
  options.durable = false;
  return options;
}

// The hook ignores the descriptor and always refuses with "refused", so the save must fail after
// the temporary is written but before it takes the file's place.
SaveOptions RefusedBeforeRename() {
  SaveOptions options;
  options.before_rename = [](int) { return std::optional<std::string>("refused"); };
  return options;
}

// As long as a name may be: the temporary's name cannot add to it.
const std::string kLongName(255, 'n');

// One table row. `arrange` runs before the save, and every path is relative to the fresh folder.
struct SaveCase {
  const char* name;
  // Lays out the folder; `path` is what SaveFile is given, relative to it.
  std::function<void(const fs::path& folder)> arrange;
  const char* path;
  SaveOptions options;
  // Empty when the save succeeds, else a part of the reason.
  std::string reason;
  // The file that must hold the bytes afterwards (the new bytes on success,
  // "old" on failure) and its mode.
  const char* holder;
  // Checked only when `holder` is not null.
  mode_t mode;
  // Every entry the folder holds after the save, in any order. Each one whose name contains "link"
  // must still be a symbolic link.
  std::vector<std::string> names;
};

// For example, ReplacedFileKeepsBitsTheUmaskWouldDrop starts from a 0666 file and expects 0666
// afterwards, where a newly created file would get 0644 under umask 022.
const SaveCase kSaveCases[] = {
    {"NewFileGetsTheUmasksMode",
     [](const fs::path&) {},
     "list.txt",
     {},
     "",
     "list.txt",
     0644,
     {"list.txt"}},
    {"ReplacedFileKeepsItsBits",
     [](const fs::path& folder) { WriteWithMode(folder / "list.txt", "old", 0640); },
     "list.txt",
     {},
     "",
     "list.txt",
     0640,
     {"list.txt"}},
    {"ReplacedFileKeepsBitsTheUmaskWouldDrop",
     [](const fs::path& folder) { WriteWithMode(folder / "list.txt", "old", 0666); },
     "list.txt",
     {},
     "",
     "list.txt",
     0666,
     {"list.txt"}},
    {"PrivateNewFileIsOwnerOnly",
     [](const fs::path&) {},
     "cookies.txt",
     PrivateMode(),
     "",
     "cookies.txt",
     0600,
     {"cookies.txt"}},
    {"PrivateModeNarrowsAWiderFile",
     [](const fs::path& folder) { WriteWithMode(folder / "cookies.txt", "old", 0644); },
     "cookies.txt",
     PrivateMode(),
     "",
     "cookies.txt",
     0600,
     {"cookies.txt"}},
    {"RelativeLinkIsWrittenThrough",
     [](const fs::path& folder) {
       // 0604 differs from the 0644 a new file gets, so the mode check can tell the kept target
       // apart from a newly made file.
       fs::create_directory(folder / "data");
       WriteWithMode(folder / "data" / "real.txt", "old", 0604);
       fs::create_symlink("data/real.txt", folder / "link.txt");
     },
     "link.txt",
     {},
     "",
     "data/real.txt",
     0604,
     {"data", "data/real.txt", "link.txt"}},
    {"LinkTargetIsTakenFromTheLinksFolder",
     [](const fs::path& folder) {
       // The link's text "real.txt" is resolved from the link's folder, so a/real.txt must get the
       // bytes. The top-level real.txt is the name the text would hit if resolved from the top
       // folder.
       fs::create_directory(folder / "a");
       WriteFileBytes(folder / "a" / "real.txt", "old");
       WriteFileBytes(folder / "real.txt", "decoy");
       fs::create_symlink("real.txt", folder / "a" / "link.txt");
     },
     "a/link.txt",
     {},
     "",
     "a/real.txt",
     0644,
     {"a", "a/real.txt", "a/link.txt", "real.txt"}},
    {"ChainOfLinksEndsAtTheFile",
     [](const fs::path& folder) {
       // The second link is absolute and the first is relative, so following the chain mixes both
       // kinds.
       fs::create_directory(folder / "b");
       WriteFileBytes(folder / "b" / "real.txt", "old");
       fs::create_symlink(folder / "b" / "real.txt", folder / "b" / "second");
       fs::create_symlink("b/second", folder / "first");
     },
     "first",
     {},
     "",
     "b/real.txt",
     0644,
     {"b", "b/real.txt", "b/second", "first"}},
    {"DanglingLinkCreatesItsTarget",
     [](const fs::path& folder) { fs::create_symlink("made.txt", folder / "link.txt"); },
     "link.txt",
     {},
     "",
     "made.txt",
     0644,
     {"link.txt", "made.txt"}},
    {"LinkLoopIsRefused",
     [](const fs::path& folder) {
       // The two links point at each other, so following them never reaches a file. The save must
       // fail and create nothing.
       fs::create_symlink("two", folder / "one");
       fs::create_symlink("one", folder / "two");
     },
     "one",
     {},
     "cannot follow the link",
     nullptr,
     0,
     {"one", "two"}},
    {"FolderInTheWayIsLeftAlone",
     [](const fs::path& folder) {
       // A folder stands at the saved name. The save fails with "cannot replace", and the file
       // inside the folder must still hold "old".
       fs::create_directory(folder / "list.txt");
       WriteFileBytes(folder / "list.txt" / "inside", "old");
     },
     "list.txt",
     {},
     "cannot replace",
     "list.txt/inside",
     0644,
     {"list.txt", "list.txt/inside"}},
    {"LongNameStillFindsATemporaryName",
     [](const fs::path&) {},
     kLongName.c_str(),
     {},
     "",
     kLongName.c_str(),
     0644,
     {kLongName}},
    {"MissingFolderIsNamed",
     [](const fs::path&) {},
     "gone/list.txt",
     {},
     "cannot create a temporary file in",
     nullptr,
     0,
     {}},
    {"RefusedBeforeRenameKeepsTheOldFile",
     [](const fs::path& folder) { WriteWithMode(folder / "list.txt", "old", 0644); },
     "list.txt",
     RefusedBeforeRename(),
     "refused",
     "list.txt",
     0644,
     {"list.txt"}},
    {"NotDurableStillReplaces",
     [](const fs::path& folder) { WriteWithMode(folder / "list.txt", "old", 0644); },
     "list.txt",
     NotDurable(),
     "",
     "list.txt",
     0644,
     {"list.txt"}},
};

TEST(SaveFile, ReplacesWholeOrLeavesTheOldFile) {
  // umask returns the previous mask, which is restored after the loop.
  const mode_t saved_umask = umask(kUmask);
  for (const auto& c : kSaveCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    c.arrange(folder.Path());
    // The `s` literal keeps the NUL and the 0xFF byte after it. Building the string from a plain
    // char pointer would stop at the NUL.
    const std::string bytes = "new\r\n\0\xFF"s;
    const auto reason = SaveFile(folder.Path() / c.path, bytes, c.options);
    if (c.reason.empty()) {
      EXPECT_EQ(reason, std::nullopt);
    } else {
      ASSERT_TRUE(reason.has_value());
      EXPECT_THAT(*reason, HasSubstr(c.reason));
    }
    if (c.holder != nullptr) {
      const auto holder = folder.Path() / c.holder;
      // A failed save must leave the holder with its old bytes. A successful one must leave
      // exactly the new bytes.
      EXPECT_EQ(ReadFileBytes(holder), c.reason.empty() ? bytes : "old");
      EXPECT_EQ(ModeOf(holder), c.mode);
    }
    EXPECT_THAT(NamesIn(folder.Path()), UnorderedElementsAreArray(c.names));
    // A name that stays a link shows the save wrote through to the target rather than putting a
    // regular file in place of the link.
    for (const auto& name : c.names) {
      if (std::string_view(name).find("link") != std::string_view::npos) {
        EXPECT_TRUE(fs::is_symlink(folder.Path() / name)) << name << " stays a link";
      }
    }
  }
  umask(saved_umask);
}

// Needs root, so it can chown the file to 65534. The save must then keep that uid and gid whether
// or not private mode narrows the bits.
TEST(SaveFile, ReplacedFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  TempFolder folder;
  // Both rounds reuse one file, and each round rewrites "old" and gives the file away again.
  for (const bool private_mode : {false, true}) {
    const auto file = folder.Path() / "list.txt";
    WriteFileBytes(file, "old");
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    SaveOptions options;
    options.private_mode = private_mode;
    ASSERT_EQ(SaveFile(file, "new", options), std::nullopt);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u) << private_mode;
    EXPECT_EQ(info.st_gid, 65534u) << private_mode;
  }
}

TEST(SaveFile, HandsTheHookTheFinishedFile) {
  TempFolder folder;
  const auto file = folder.Path() / "list.txt";
  WriteFileBytes(file, "old");
  std::string seen;
  SaveOptions options;
  // Reading /proc/self/fd by the hook's descriptor shows the finished temporary. At that moment
  // the named file must still say "old".
  options.before_rename = [&](int fd) -> std::optional<std::string> {
    seen = ReadFileBytes("/proc/self/fd/" + std::to_string(fd));
    EXPECT_EQ(ReadFileBytes(file), "old") << "not yet in place";
    return std::nullopt;
  };
  ASSERT_EQ(SaveFile(file, "new bytes", options), std::nullopt);
  EXPECT_EQ(seen, "new bytes");
  EXPECT_EQ(ReadFileBytes(file), "new bytes");
}

// Runs SaveFile in a child process without the right to write into the
// folder (root may write anywhere, so a root child turns into "nobody").
std::string SaveWithoutWriteRight(const fs::path& file, const std::string& bytes) {
  // The child sends its reason through the pipe, and "saved" stands for success. The parent reads
  // until end of file, then checks the child's exit status.
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    // Exit status 2 means root could not drop to 65534. setgid comes first because it would fail
    // once the uid is no longer root.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    const auto reason = SaveFile(file, bytes).value_or("saved");
    const bool sent =
        write(pipe_ends[1], reason.data(), reason.size()) == static_cast<ssize_t>(reason.size());
    // _exit skips atexit handlers and stdio flushing in the forked child. A short write to the
    // pipe is reported as status 3.
    _exit(sent ? 0 : 3);
  }
  // The parent closes its write end so that read returns 0 once the child has exited.
  close(pipe_ends[1]);
  std::string reason;
  char block[256];
  for (ssize_t got; (got = read(pipe_ends[0], block, sizeof block)) > 0;) {
    reason.append(block, static_cast<std::size_t>(got));
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return reason;
}

// The file itself is writable (0666), but the folder is made 0555, so creating a temporary in it
// must fail.
TEST(SaveFile, ReadOnlyFolderGivesTheReasonAndKeepsTheOldFile) {
  TempFolder folder;
  const auto locked = folder.Path() / "locked";
  fs::create_directory(locked);
  WriteWithMode(locked / "list.txt", "old", 0666);
  fs::permissions(locked, static_cast<fs::perms>(0555));
  const std::string reason = SaveWithoutWriteRight(locked / "list.txt", "new");
  // Restores the folder's write right before the checks, because removing entries from a folder
  // needs that right.
  fs::permissions(locked, static_cast<fs::perms>(0755));
  // The reason names the folder and the system's text for EACCES.
  EXPECT_EQ(reason, "cannot create a temporary file in " + locked.string() + ": Permission denied");
  EXPECT_EQ(ReadFileBytes(locked / "list.txt"), "old");
  EXPECT_THAT(NamesIn(locked), UnorderedElementsAreArray({"list.txt"}));
}

}  // namespace
}  // namespace common
