#pragma once

#include <filesystem>
#include <string>

namespace app {

// An empty folder of the running test's own, made with mkdtemp under the
// system's temporary folder (TMPDIR) so that suites running at the same time
// never share one, and removed with everything in it at the end. A failed
// test keeps its folder when ITEMPACK_KEEP_TEST_FOLDERS is set, to look at.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const;

 private:
  std::filesystem::path path_;
};

// Test fixtures' file access, failing the test on errors.
std::string ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace app
