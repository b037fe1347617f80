#include "gui/single_instance.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QLockFile>
#include <QString>
#include <QTest>

#include "app/settings/data_directory.h"
#include "temp_folder.h"

namespace gui {
namespace {

using Outcome = SingleInstance::Outcome;

std::filesystem::path LockFile(const std::filesystem::path& data_directory) {
  return app::DataFilesIn(data_directory).state_folder / "itempack.lock";
}

// A later start on a thread of its own: its blocking wait for an answer
// leaves this thread to run the first copy's events, as another process would.
Outcome ClaimElsewhere(const std::filesystem::path& data_directory) {
  auto claim = std::async(std::launch::async, [data_directory] {
    return SingleInstance(app::DataFilesIn(data_directory)).Claim();
  });
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return claim.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
  return claim.get();
}

// The process id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(SingleInstanceTest, LaterStartOnTheSameFolderShowsTheRunningCopy) {
  app::TempFolder home;
  SingleInstance first(app::DataFilesIn(home.Path()));
  ASSERT_EQ(first.Claim(), Outcome::kFirst);
  // Still starting: the window shows itself at the end of start-up.
  EXPECT_EQ(ClaimElsewhere(home.Path()), Outcome::kOtherShown);

  int shown = 0;
  first.OnShowRequested([&] { ++shown; });
  EXPECT_EQ(ClaimElsewhere(home.Path()), Outcome::kOtherShown);
  EXPECT_EQ(shown, 1);
  // The same folder reached another way is the same folder.
  EXPECT_EQ(ClaimElsewhere(home.Path() / "options" / ".."), Outcome::kOtherShown);
  EXPECT_EQ(shown, 2);
}

TEST(SingleInstanceTest, StartsOnDifferentFoldersBothRunAndAnswerForTheirOwn) {
  app::TempFolder home_a, home_b;
  SingleInstance a(app::DataFilesIn(home_a.Path()));
  SingleInstance b(app::DataFilesIn(home_b.Path()));
  ASSERT_EQ(a.Claim(), Outcome::kFirst);
  ASSERT_EQ(b.Claim(), Outcome::kFirst);
  int shown_a = 0, shown_b = 0;
  a.OnShowRequested([&] { ++shown_a; });
  b.OnShowRequested([&] { ++shown_b; });

  EXPECT_EQ(ClaimElsewhere(home_b.Path()), Outcome::kOtherShown);
  EXPECT_EQ(shown_a, 0);
  EXPECT_EQ(shown_b, 1);
}

TEST(SingleInstanceTest, LockOfACopyThatCrashedIsTakenOver) {
  app::TempFolder home;
  std::filesystem::create_directories(LockFile(home.Path()).parent_path());
  const QString lock_name = QString::fromStdString(LockFile(home.Path()).string());
  std::string contents;
  {
    QLockFile lock(lock_name);
    ASSERT_TRUE(lock.tryLock(0));
    std::ifstream in(LockFile(home.Path()));
    std::ostringstream read;
    read << in.rdbuf();
    contents = read.str();
  }
  // As the crashed copy left it: its own lines, but its process gone.
  contents.replace(0, contents.find('\n'), std::to_string(EndedProcess()));
  app::WriteFileBytes(LockFile(home.Path()), contents);

  SingleInstance next(app::DataFilesIn(home.Path()));
  ASSERT_EQ(next.Claim(), Outcome::kFirst);
  int shown = 0;
  next.OnShowRequested([&] { ++shown; });
  EXPECT_EQ(ClaimElsewhere(home.Path()), Outcome::kOtherShown);
  EXPECT_EQ(shown, 1);
}

TEST(SingleInstanceTest, LockHeldWithoutAnAnswerIsSaidWithTheFolder) {
  app::TempFolder home;
  std::filesystem::create_directories(LockFile(home.Path()).parent_path());
  QLockFile starting(QString::fromStdString(LockFile(home.Path()).string()));
  ASSERT_TRUE(starting.tryLock(0));

  EXPECT_EQ(ClaimElsewhere(home.Path()), Outcome::kOtherSilent);
  const QString message = SingleInstance(app::DataFilesIn(home.Path())).SilentMessage();
  EXPECT_TRUE(message.contains(QString::fromStdString(home.Path().string())))
      << message.toStdString();
}

}  // namespace
}  // namespace gui
