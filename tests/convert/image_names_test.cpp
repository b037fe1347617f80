// The description-image folder name and local file references.
#include "convert/image_names.h"

#include <string>

#include <gtest/gtest.h>

#include "common/encoding.h"

using namespace common::literals;

namespace convert {
namespace {

using namespace std::string_literals;

// DescImageFolder drops path separators, dots, "%", blanks, colons, tabs, control and NUL bytes,
// and the characters Windows forbids. When nothing is left, it gives the fixed GBK fallback name.
// A GBK character whose second byte is "\" or "|" stays whole.
TEST(DescImageFolder, IsTheTitleWithoutPathAndUnsafeCharacters) {
  struct Case {
    const char* name;
    std::string title;
    std::string folder;
  };
  const Case cases[] = {
      {"separators, dots, percent, blanks, colons and tabs go",
       "春装 新款/连衣裙\\2015.春%季:女\t装"_gbk, "春装新款连衣裙2015春季女装"_gbk},
      {"ideographic blanks and other characters stay", "连衣裙　(修身)_#1"_gbk,
       "连衣裙　(修身)_#1"_gbk},
      {"dots alone cannot climb out", "..", "无标题"_gbk},
      {"nothing left", " /.\t", "无标题"_gbk},
      {"empty title", "", "无标题"_gbk},
      {"NUL and control characters",
       "a\x00"s
       "b\x01\r\nc",
       "abc"},
      {"characters Windows forbids", "a<b>c\"d|e?f*g", "abcdefg"},
      // 81 5C and 81 7C are characters whose second byte is "\" or "|".
      {"a second byte that looks like a separator stays", "x\x81\x5C\x81\x7Cy",
       "x\x81\x5C\x81\x7Cy"},
  };
  // Every case runs, and the trace names the one that fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DescImageFolder(c.title), c.folder);
  }
}

TEST(FileUrl, HasExactlyThreeSlashes) {
  EXPECT_EQ(FileUrl("/tmp/pack/a.jpg"), "file:///tmp/pack/a.jpg");
  EXPECT_EQ(FileUrl("C:\\pack\\a.jpg"), "file:///C:\\pack\\a.jpg");
}

}  // namespace
}  // namespace convert
