// What a picture is by its first bytes.
#include "convert/picture_format.h"

#include <string>

#include <gtest/gtest.h>

#include "market/picture_encoding.h"
#include "market/sample_images.h"
#include "sample_pictures.h"

namespace convert {
namespace {

using namespace std::string_literals;

// The cases mix encoder output, hand-built headers and near misses, some of which are mere
// prefixes of real pictures, so only the leading bytes can decide.
TEST(PictureFormatOf, TellsEachFormatByItsFirstBytesOnly) {
  const market::Pixels opaque = GradientPixels();
  const market::Pixels transparent = HalfTransparentPixels();
  const std::string webp = market::EncodeWebp(opaque, market::WebpCompression::kLossy);
  const std::string avif = market::EncodeAvif(opaque);
  // These asserts stop the test when an encoder returns nothing, because the slices taken below
  // would then test empty strings.
  ASSERT_FALSE(webp.empty());
  ASSERT_FALSE(avif.empty());
  struct Case {
    const char* name;
    std::string bytes;
    PictureFormat format;
  };
  // For WebP, twelve bytes pass and eleven fail. For the ftyp cases, the avif brand counts as
  // either the major brand or a compatible brand, but only within the size the box declares. A
  // zero size lets the box run to the end of the data, while a size shorter than the box's own
  // fields rejects it.
  const Case cases[] = {
      {"JPEG", market::JpegImage(), PictureFormat::kJpeg},
      {"PNG", market::PngImage(), PictureFormat::kPng},
      {"GIF89a", market::GifImage(), PictureFormat::kGif},
      {"GIF87a", "GIF87a\x01\x00\x01\x00"s, PictureFormat::kGif},
      {"WebP, lossy", webp, PictureFormat::kWebp},
      {"WebP, lossless", market::EncodeWebp(opaque, market::WebpCompression::kLossless),
       PictureFormat::kWebp},
      {"WebP with alpha (extended)",
       market::EncodeWebp(transparent, market::WebpCompression::kLossy), PictureFormat::kWebp},
      {"WebP, its twelve bytes of head alone", webp.substr(0, 12), PictureFormat::kWebp},
      {"AVIF", avif, PictureFormat::kAvif},
      {"AVIF with alpha", market::EncodeAvif(transparent), PictureFormat::kAvif},
      {"AVIF sequence",
       "\x00\x00\x00\x14"
       "ftypavis"
       "\x00\x00\x00\x00"
       "avis"s,
       PictureFormat::kAvif},
      {"AVIF among the compatible brands",
       "\x00\x00\x00\x1C"
       "ftypmif1"
       "\x00\x00\x00\x00"
       "mif1miafavif"s,
       PictureFormat::kAvif},
      {"a box running to the end of the file",
       "\x00\x00\x00\x00"
       "ftypmif1"
       "\x00\x00\x00\x00"
       "mif1avif"s,
       PictureFormat::kAvif},
      // Near misses.
      {"no bytes", "", PictureFormat::kOther},
      {"JPEG's first two bytes alone", "\xFF\xD8"s, PictureFormat::kOther},
      {"PNG whose line ends were converted", "\x89PNG\n\x1A\n"s, PictureFormat::kOther},
      {"WebP cut inside its head", webp.substr(0, 11), PictureFormat::kOther},
      {"RIFF alone", "RIFF"s, PictureFormat::kOther},
      {"an AVI, another RIFF file",
       "RIFF"
       "\x10\x00\x00\x00"
       "AVI LIST"s,
       PictureFormat::kOther},
      {"AVIF cut inside its box", avif.substr(0, 15), PictureFormat::kOther},
      {"HEIC",
       "\x00\x00\x00\x18"
       "ftypheic"
       "\x00\x00\x00\x00"
       "mif1heic"s,
       PictureFormat::kOther},
      {"avif after the end of the box",
       "\x00\x00\x00\x10"
       "ftypmif1"
       "\x00\x00\x00\x00"
       "avif"s,
       PictureFormat::kOther},
      {"a box shorter than its own fields",
       "\x00\x00\x00\x08"
       "ftypavif"
       "\x00\x00\x00\x00"s,
       PictureFormat::kOther},
      {"the brand without the box", "avif"s, PictureFormat::kOther},
      {"web page", "<html><body>404</body></html>", PictureFormat::kOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing names rather than enum values makes a mismatch print readable format names in the
    // failure message.
    EXPECT_EQ(PictureFormatName(PictureFormatOf(c.bytes)), PictureFormatName(c.format));
  }
}

}  // namespace
}  // namespace convert
