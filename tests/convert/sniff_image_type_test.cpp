// SniffImageType and the failure rule of description images.
#include "convert/sniff_image_type.h"

#include <string>

#include <gtest/gtest.h>

#include "convert/desc_image_fetch.h"
#include "market/sample_images.h"

namespace convert {
namespace {

using namespace std::string_literals;

TEST(SniffImageType, FollowsTheTypeTableThenTheHexRendering) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* type;
  };
  // Known signatures map to their types, even when only the head is present, as with the bare
  // two-byte JPEG start. Anything else yields its bytes rendered in uppercase hex, cut to ten
  // characters, with ".JPG" after them. For 01 through 0C, the first nine bytes give "1" to "9"
  // and 0A gives "A", which is ten characters already, so 0B and 0C are lost.
  const Case cases[] = {
      {"JPEG", market::JpegImage(), "jpg"},
      {"PNG", market::PngImage(), "png"},
      {"GIF89a", market::GifImage(), "gif"},
      {"GIF87a", "GIF87a\x01\x00\x01\x00"s, "gif"},
      {"BMP", market::BmpImage(), "bmp"},
      {"TIFF, little-endian", market::TiffImage(), "tiff"},
      {"TIFF, big-endian", "MM\x00\x2A\x00\x00\x00\x08"s, "tiff"},
      // 00 00 01 00 00 renders as "0000100000": zero bytes give "00", 01 gives "1".
      {"TGA", "\x00\x00\x01\x00\x00\x00\x00\x00"s, "tga"},
      {"ICO", "\x00\x00\x01\x00\x01\x00\x20\x20\x10\x00"s, "ico"},
      {"IFF", "FORM\x00\x00\x01\x00ILBM"s, "iff"},
      {"ANI", "RIFF\x10\x00\x00\x00\x41\x43\x4F\x4E"s, "ani"},
      {"JPEG head alone", "\xFF\xD8"s, "jpg"},
      // Anything else: the hex rendering of the first bytes.
      {"no bytes", "", ".JPG"},
      {"one byte below 10 loses its leading zero", "\x0A"s, "A.JPG"},
      {"zero bytes are 00, 10 stays 10", "\x00\x10\x0A"s, "0010A.JPG"},
      {"only the first ten characters", "<html><body>404</body></html>", "3C68746D6C.JPG"},
      {"first ten bytes rendered short, cut to ten characters",
       "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C"s, "123456789A.JPG"},
      {"GIF signature of an unknown version", "GIF88a\x01\x00"s, "4749463838.JPG"},
      {"half a JPEG head", "\xFF"s, "FF.JPG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SniffImageType(c.bytes), c.type);
  }
}

TEST(IsFailedImage, EmptyPlaceholderOr404BeforeTheFirstZeroByte) {
  struct Case {
    const char* name;
    std::string bytes;
    bool failed;
  };
  // A buffer fails when it is empty, when it equals the placeholder GIF byte for byte, or when it
  // holds "404" before its first zero byte. The placeholder with one byte more no longer matches,
  // and a "404" after a zero byte in the JPEG is not seen.
  const Case cases[] = {
      {"no bytes", "", true},
      {"the placeholder GIF", market::PlaceholderGif(), true},
      {"an error page", "<html><title>404 Not Found</title></html>", true},
      {"404 before a zero byte", "Error 404\x00\x01"s, true},
      {"404 after a zero byte", market::JpegImage() + "404", false},
      {"the placeholder with one more byte", market::PlaceholderGif() + "\x00"s, false},
      {"an image", market::PngImage(), false},
      {"a page without 404", "<html>moved</html>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsFailedImage(c.bytes), c.failed);
  }
}

TEST(PlaceholderGif, IsTheOneTheImageServersSend) {
  // The size is checked apart from the equality, so the constant cannot drift together with the
  // sample unnoticed.
  EXPECT_EQ(kPlaceholderGif.size(), 49u);
  EXPECT_EQ(kPlaceholderGif, market::PlaceholderGif());
}

}  // namespace
}  // namespace convert
