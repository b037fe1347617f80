/*
 * Replays every regular file in the crash folder the build names through ExercisePackageRow,
 * expecting each input to hold; the test stops at once if that folder is missing.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "package_row_exercise.h"
#include "temp_folder.h"

namespace check {
namespace {

TEST(PackageRowCrashReplayTest, EveryKeptCrashInputNowHolds) {
  const std::filesystem::path folder = ITEMPACK_PACKAGE_ROW_CRASHES;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Subfolders and other entries are skipped, so only the saved input files are replayed.
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_TRUE(ExercisePackageRow(app::ReadFileBytes(entry.path())));
  }
}

}  // namespace
}  // namespace check
