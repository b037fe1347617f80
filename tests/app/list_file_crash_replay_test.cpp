/*
 * Feeds each regular file in the crash folder named by ITEMPACK_LIST_FILE_CRASHES to
 * ExerciseListFile, and expects every one to pass.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "list_file_exercise.h"
#include "temp_folder.h"

namespace app {
namespace {

TEST(ListFileCrashReplayTest, EveryKeptCrashInputNowHolds) {
  const std::filesystem::path folder = ITEMPACK_LIST_FILE_CRASHES;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Subfolders and other entries that are not regular files are skipped.
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_TRUE(ExerciseListFile(ReadFileBytes(entry.path())));
  }
}

}  // namespace
}  // namespace app
