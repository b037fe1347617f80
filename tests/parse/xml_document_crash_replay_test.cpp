/*
 * Replays every regular file in the crash-input folder named by the ITEMPACK_XML_DOCUMENT_CRASHES
 * macro through ExerciseXmlDocument, which must return true for each. An empty folder passes,
 * since only the folder's existence is asserted.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "xml_document_exercise.h"

namespace parse {
namespace {

TEST(XmlDocumentCrashReplayTest, EveryKeptCrashInputNowHolds) {
  const std::filesystem::path folder = ITEMPACK_XML_DOCUMENT_CRASHES;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    // Binary mode hands over the stored bytes unchanged, with no newline translation, so each
    // replay sees exactly the input that was kept.
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(ExerciseXmlDocument(input));
  }
}

}  // namespace
}  // namespace parse
