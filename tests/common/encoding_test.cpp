#include "common/encoding.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace common::literals;

namespace common {
namespace {

using namespace std::string_literals;

TEST(EncodingTest, ConvertsBothWaysWithKnownBytes) {
  const std::string utf8 = "提示: 淘宝助理 #引号 · €";
  const std::string gbk = Utf8ToGbk(utf8);
  EXPECT_EQ(gbk.substr(0, 4), "\xCC\xE1\xCA\xBE");  // 提示
  EXPECT_EQ("#引号"_gbk, "#\xD2\xFD\xBA\xC5");
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
  EXPECT_EQ(GbkToUtf8("a\0b"s), "a\0b"s);
  EXPECT_EQ(Utf8ToGbk(""), "");
  EXPECT_EQ(GbkToUtf8(""), "");
}

struct Case {
  const char* name;
  std::string (*convert)(std::string_view);
  std::string input;
  std::string expected;
};

TEST(EncodingTest, ReplacesEachBadSequenceOnce) {
  const Case cases[] = {
      {"character outside GBK", Utf8ToGbk, "a😀b", "a?b"},
      {"outside GBK between Chinese", Utf8ToGbk, "中😀文", "中"_gbk + "?" + "文"_gbk},
      {"stray continuation byte", Utf8ToGbk, "x\x80z", "x?z"},
      {"byte never in UTF-8", Utf8ToGbk, "x\xFFz", "x?z"},
      {"UTF-8 sequence cut by the next character", Utf8ToGbk, "\xE4\xB8z", "?z"},
      {"UTF-8 sequence cut at the end", Utf8ToGbk, "ab\xE4\xB8", "ab?"},
      {"overlong form", Utf8ToGbk, "\xC0\xAFz", "??z"},
      {"byte never in GBK", GbkToUtf8, "x\xFFz", "x?z"},
      {"lead byte before a non-trail byte", GbkToUtf8, "x\xA1\x7Fz", "x?\x7Fz"},
      {"GBK lead byte at the end", GbkToUtf8, "ab\xB0", "ab?"},
      // AAA1 is well formed but unmapped; both bytes go, so B0A1 stays whole.
      {"well-formed pair without mapping", GbkToUtf8, "\xAA\xA1\xB0\xA1", "?啊"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.convert(c.input), c.expected);
  }
}

TEST(EncodingTest, LongTextsAcrossChunkAndBufferEdges) {
  std::string utf8;
  for (int i = 0; i < 5000; ++i) utf8 += "宝贝😀x";
  const std::string gbk = Utf8ToGbk(utf8);
  std::string expected;
  for (int i = 0; i < 5000; ++i) expected += "宝贝?x";
  EXPECT_EQ(GbkToUtf8(gbk), expected);
}

TEST(EncodingTest, ConcurrentCallersGetTheirOwnResults) {
  constexpr int kThreads = 4;
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  std::vector<int> mismatches(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &mismatches] {
      const std::string utf8 = "线程" + std::to_string(t) + "：正在下载宝贝 😀";
      const std::string expected = "线程" + std::to_string(t) + "：正在下载宝贝 ?";
      for (int i = 0; i < 2000; ++i) {
        if (GbkToUtf8(Utf8ToGbk(utf8)) != expected) ++mismatches[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(EncodingTest, PathsCarryTheTextAsUtf8) {
  const std::string name = "数据包/宝贝 1.csv"_gbk;
  const std::filesystem::path path = PathFromText(name);
  EXPECT_EQ(path, std::filesystem::path(u8"数据包/宝贝 1.csv"));
  EXPECT_EQ(path.filename(), std::filesystem::path(u8"宝贝 1.csv"));
  EXPECT_EQ(TextFromPath(path), name);
}

}  // namespace
}  // namespace common
