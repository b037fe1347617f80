// WebP and AVIF made with the codec libraries, converted to JPEG and read back.
#include "convert/jpeg_conversion.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/picture_format.h"
#include "market/picture_encoding.h"
#include "market/sample_images.h"
#include "sample_pictures.h"

namespace convert {
namespace {

using namespace std::string_literals;
using market::WebpCompression;

// The first value of the JPEG's first quantization table: 2 at quality 95
// (16 scaled by 10%), 3 at 90, 8 at the usual 75. 0 when there is none.
int FirstLuminanceQuantizer(const std::string& jpeg) {
  // Finds the first DQT marker, taken here to hold table 0, the luminance table.
  const std::size_t table = jpeg.find("\xFF\xDB"s);
  // Marker, length (2), precision and table number (1), then the values.
  if (table == std::string::npos || table + 5 >= jpeg.size()) return 0;
  // The cast keeps values above 127 from turning negative.
  return static_cast<unsigned char>(jpeg[table + 5]);
}

std::string LittleEndian32(std::uint32_t value) {
  std::string bytes;
  // The least significant byte comes first, so 16 becomes 10 00 00 00.
  for (int k = 0; k < 4; ++k) bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
  return bytes;
}

// A lossless WebP whose header says 16384×16384 and whose data is missing.
std::string HugeWebp() {
  // Signature 2F, then width-1 and height-1 in 14 bits each, alpha and version 0.
  const std::string header = "\x2F"s + LittleEndian32(0x3FFF | (0x3FFFu << 14));
  // The chunk size of 16 is 1 signature byte, 4 header bytes and 11 zero bytes. The header says
  // 0x3FFF + 1 = 16384 on each side, and 16384 × 16384 = 268435456 pixels.
  const std::string chunk = "VP8L" + LittleEndian32(16) + header + std::string(11, '\0');
  // The RIFF size counts "WEBP" and the chunk: 4 + (4 + 4 + 16) = 28.
  return "RIFF" + LittleEndian32(static_cast<std::uint32_t>(4 + chunk.size())) + "WEBP" + chunk;
}

// The AVIF with its "ispe" property saying 20000×20000.
std::string HugeAvif(std::string avif) {
  // Without an "ispe" box the result is empty.
  const std::size_t ispe = avif.find("ispe");
  if (ispe == std::string::npos) return {};
  const std::string side = "\x00\x00\x4E\x20"s;
  // Skipping the 4-byte box type and the 4 bytes of version and flags reaches the width; the 8
  // bytes replaced are width then height, each big-endian.
  avif.replace(ispe + 8, 8, side + side);  // after the version and flags
  return avif;
}

// The tolerance covers the error of the source's encoding and of the JPEG step.
TEST(ConvertToJpeg, MakesAJpegOfTheSameSizeAndColoursAtQuality95) {
  const market::Pixels pixels = GradientPixels();
  struct Case {
    const char* name;
    std::string picture;
    int tolerance;  // the two lossy steps' error
  };
  const Case cases[] = {
      {"WebP, lossy", market::EncodeWebp(pixels, WebpCompression::kLossy), 24},
      {"WebP, lossless", market::EncodeWebp(pixels, WebpCompression::kLossless), 8},
      {"AVIF", market::EncodeAvif(pixels), 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.picture.empty());
    const JpegConversion converted = ConvertToJpeg(c.picture);
    EXPECT_EQ(converted.failure, "");
    EXPECT_EQ(PictureFormatOf(converted.jpeg), PictureFormat::kJpeg);
    // A first quantizer of 2 is what quality 95 produces.
    EXPECT_EQ(FirstLuminanceQuantizer(converted.jpeg), 2);
    const std::optional<market::Pixels> decoded = market::DecodeJpeg(converted.jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, pixels.width);
    EXPECT_EQ(decoded->height, pixels.height);
    // The four corners and the centre of the picture are compared.
    for (const auto& [x, y] : {std::pair{2, 2}, {37, 2}, {2, 27}, {37, 27}, {20, 15}}) {
      EXPECT_TRUE(Near(ColourAt(*decoded, x, y), ColourAt(pixels, x, y), c.tolerance))
          << "at " << x << "," << y << ": " << ColourAt(*decoded, x, y) << " for "
          << ColourAt(pixels, x, y);
    }
  }
}

// The sample points in the transparent half must come out near white, while those in the opaque
// half keep the source colour.
TEST(ConvertToJpeg, LaysTransparentPartsOnWhite) {
  const market::Pixels pixels = HalfTransparentPixels();
  struct Case {
    const char* name;
    std::string picture;
  };
  const Case cases[] = {
      {"WebP, lossy", market::EncodeWebp(pixels, WebpCompression::kLossy)},
      {"WebP, lossless", market::EncodeWebp(pixels, WebpCompression::kLossless)},
      {"AVIF", market::EncodeAvif(pixels)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<market::Pixels> decoded = market::DecodeJpeg(ConvertToJpeg(c.picture).jpeg);
    ASSERT_TRUE(decoded);
    // Away from the edge, where the chroma of both halves mixes.
    for (const auto& [x, y] : {std::pair{2, 2}, {12, 15}, {5, 27}}) {
      EXPECT_TRUE(Near(ColourAt(*decoded, x, y), kWhite, 6))
          << "at " << x << "," << y << ": " << ColourAt(*decoded, x, y);
    }
    for (const auto& [x, y] : {std::pair{37, 2}, {30, 15}, {35, 27}}) {
      EXPECT_TRUE(Near(ColourAt(*decoded, x, y), ColourAt(pixels, x, y), 24))
          << "at " << x << "," << y << ": " << ColourAt(*decoded, x, y) << " for "
          << ColourAt(pixels, x, y);
    }
  }
}

// Each failure starts with the format's name. An unreadable header and an oversized WebP add a
// reason, and the WebP is refused from its header before any pixels are decoded. A JPEG or no
// bytes at all is neither format.
TEST(ConvertToJpeg, SaysWhyAPictureDoesNotConvert) {
  const std::string avif = market::EncodeAvif(GradientPixels());
  struct Case {
    const char* name;
    std::string picture;
    const char* failure;
  };
  const Case cases[] = {
      {"a WebP cut short", market::CorruptWebpImage(),
       "the WebP picture was not converted to JPEG: "},
      {"an AVIF cut short", market::CorruptAvifImage(),
       "the AVIF picture was not converted to JPEG: "},
      {"a WebP's head alone", market::WebpImage().substr(0, 12),
       "the WebP picture was not converted to JPEG: its header does not read"},
      {"an AVIF's first box alone", avif.substr(0, 32),
       "the AVIF picture was not converted to JPEG: its header does not read"},
      {"a WebP of 16384x16384, refused before its pixels", HugeWebp(),
       "the WebP picture was not converted to JPEG: it is 16384x16384, over 100000000 pixels"},
      {"an AVIF of 20000x20000", HugeAvif(avif), "the AVIF picture was not converted to JPEG: "},
      {"a JPEG", market::JpegImage(), "neither a WebP nor an AVIF picture"},
      {"no bytes", "", "neither a WebP nor an AVIF picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JpegConversion converted = ConvertToJpeg(c.picture);
    EXPECT_EQ(converted.jpeg, "");
    // starts_with is used because a decoder's own message may follow the prefix.
    EXPECT_TRUE(converted.failure.starts_with(c.failure)) << converted.failure;
  }
}

// Bytes from a hostile host: each byte of a real picture changed in turn, and
// the picture cut after each byte. Every one converts or fails; none crashes.
TEST(ConvertToJpeg, TakesDamagedPicturesAsValues) {
  // Each sample picture gives twice its length in variants: every byte changed by a fixed XOR
  // mask, and every prefix from empty to one byte short.
  for (const std::string& picture : {market::WebpImage(), market::AvifImage()}) {
    ASSERT_FALSE(picture.empty());
    std::vector<std::string> damaged;
    for (std::size_t at = 0; at < picture.size(); ++at) {
      std::string changed = picture;
      changed[at] = static_cast<char>(changed[at] ^ 0xA5);
      damaged.push_back(std::move(changed));
      damaged.push_back(picture.substr(0, at));
    }
    for (const std::string& bytes : damaged) {
      const JpegConversion converted = ConvertToJpeg(bytes);
      // Exactly one of the JPEG and the failure text is non-empty.
      EXPECT_NE(converted.jpeg.empty(), converted.failure.empty());
      if (!converted.jpeg.empty()) {
        EXPECT_EQ(PictureFormatOf(converted.jpeg), PictureFormat::kJpeg);
      }
    }
  }
}

// Anything that is not a WebP or an AVIF, even a web page or no bytes, passes through unchanged
// with no failure. A WebP or AVIF that converts gives exactly ConvertToJpeg's bytes. One that does
// not gives empty bytes and a failure.
TEST(MakeReadable, ConvertsOnlyWebpAndAvif) {
  struct Case {
    const char* name;
    std::string bytes;
    bool converted;
    bool failed;
  };
  const Case cases[] = {
      {"JPEG", market::JpegImage(), false, false},
      {"PNG", market::PngImage(), false, false},
      {"GIF", market::GifImage(), false, false},
      {"a web page", "<html><body>404</body></html>", false, false},
      {"no bytes", "", false, false},
      {"WebP", market::WebpImage(), true, false},
      {"AVIF", market::AvifImage(), true, false},
      {"a WebP that does not decode", market::CorruptWebpImage(), false, true},
      {"an AVIF that does not decode", market::CorruptAvifImage(), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadablePicture readable = MakeReadable(c.bytes);
    EXPECT_EQ(readable.failure.empty(), !c.failed) << readable.failure;
    if (c.failed) {
      EXPECT_EQ(readable.bytes, "");
    } else if (c.converted) {
      EXPECT_EQ(PictureFormatOf(readable.bytes), PictureFormat::kJpeg);
      // MakeReadable must give the very bytes that ConvertToJpeg makes for the same input.
      EXPECT_EQ(readable.bytes, ConvertToJpeg(c.bytes).jpeg);
    } else {
      EXPECT_EQ(readable.bytes, c.bytes);
    }
  }
}

}  // namespace
}  // namespace convert
