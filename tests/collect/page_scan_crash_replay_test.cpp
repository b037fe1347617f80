#include <filesystem>

#include <gtest/gtest.h>

#include "page_scan_exercise.h"
#include "temp_folder.h"

namespace collect {
namespace {

TEST(PageScanCrashReplayTest, EveryKeptCrashInputNowHolds) {
  const std::filesystem::path folder = ITEMPACK_PAGE_SCAN_CRASHES;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_TRUE(ExercisePageScan(app::ReadFileBytes(entry.path())));
  }
}

}  // namespace
}  // namespace collect
