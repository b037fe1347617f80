#include "temp_folder.h"

#include <fstream>
#include <iterator>
#include <unistd.h>

#include <gtest/gtest.h>

namespace app {

TempFolder::TempFolder() {
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "itempack-";
  name += std::to_string(::getpid());
  for (const char* part : {test->test_suite_name(), test->name()}) {
    name += '-';
    for (const char* c = part; *c != '\0'; ++c) name += *c == '/' ? '_' : *c;
  }
  path_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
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
