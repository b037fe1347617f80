#include "common/digest.h"

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "common/encoding.h"

using namespace common::literals;

namespace common {
namespace {

TEST(DigestTest, Rfc1321TestSuite) {
  struct Case {
    std::string input;
    std::string md5;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890"
       "1234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Md5Hex(c.input), c.md5);
    std::string upper = c.md5;
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(Md5HexUpper(c.input), upper);
    EXPECT_EQ(ShortDigest(c.input), c.md5.substr(8, 16));
  }
}

TEST(DigestTest, DigestsTheGbkBytesOfAText) {
  // Image names digest GBK bytes: B1 A6 B1 B4 for "宝贝", not its UTF-8 form.
  EXPECT_EQ(Md5Hex("宝贝"_gbk), "231e21ac3661871b543342eaa41bbb1e");
  EXPECT_EQ(ShortDigest("宝贝"_gbk), "3661871b543342ea");
}

}  // namespace
}  // namespace common
