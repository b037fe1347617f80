/*
 * Gives each test a private scratch folder. The constructor builds a name template from the
 * running test's suite and test names and has mkdtemp create the folder. The destructor removes
 * the whole tree unless the test failed and ITEMPACK_KEEP_TEST_FOLDERS asks to keep it. The file
 * helpers read and write whole files in binary. When the stream fails they record a non-fatal test
 * failure instead of throwing.
 */
#include "temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdlib.h>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

namespace app {
namespace {

// The test's names in the folder's name help whoever looks at a kept folder;
// they are cut short, as mkdtemp's random part is what keeps it unique.
std::string FolderTemplate() {
  std::string name = "itempack";
  if (const auto* test = testing::UnitTest::GetInstance()->current_test_info()) {
    for (const char* part : {test->test_suite_name(), test->name()}) {
      name += '-';
      // Slashes from parameterized names become underscores so the name stays one path component.
      // Copying stops once the name reaches 100 characters, so a long suite name can leave only
      // the separator for the test's own name.
      for (const char* c = part; *c != '\0' && name.size() < 100; ++c) {
        name += *c == '/' ? '_' : *c;
      }
    }
  }
  // mkdtemp requires the template to end in six X characters, which it replaces in place.
  return (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
}

bool KeepFailedFolders() {
  const char* keep = std::getenv("ITEMPACK_KEEP_TEST_FOLDERS");
  // Any non-empty value other than "0" counts as set.
  return keep != nullptr && *keep != '\0' && std::string_view(keep) != "0";
}

}  // namespace

TempFolder::TempFolder() {
  std::string name = FolderTemplate();
  // mkdtemp overwrites the X characters inside name's buffer, so afterwards name holds the real
  // path of the created folder.
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::filesystem::filesystem_error("mkdtemp", name,
                                            std::error_code(errno, std::generic_category()));
  }
  path_ = name;
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  // HasFailure looks at the test running now, so the folder must be destroyed while its test is
  // still current.
  if (testing::Test::HasFailure() && KeepFailedFolders()) {
    std::cerr << "kept the failed test's folder " << path_.string() << '\n';
    return;
  }
  std::error_code ignored;
  // Errors are swallowed because a destructor must not throw; a leftover folder only stays on
  // disk.
  std::filesystem::remove_all(path_, ignored);
}

const std::filesystem::path& TempFolder::Path() const { return path_; }

std::string ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  EXPECT_TRUE(stream) << file;
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream << bytes;
  EXPECT_TRUE(stream) << file;
}

}  // namespace app
