#include "check/file_reading.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace check {
namespace {

// The marketplace's picture space takes JPEG, PNG and GIF; the check knows
// them, and WebP and AVIF, which the listing tool does not read, by their
// signatures, not by a file's name.
TEST(PictureContentTest, KnowsTheImagesByTheirFirstBytes) {
  app::TempFolder folder;
  struct Case {
    const char* name;
    std::string bytes;
    PictureContent content;
  };
  const Case cases[] = {
      {"JPEG", "\xFF\xD8\xFF\xE0", PictureContent::kImage},
      {"PNG", "\x89PNG\r\n\x1A\n", PictureContent::kImage},
      {"GIF 87a", "GIF87a\x01", PictureContent::kImage},
      {"GIF 89a", "GIF89a", PictureContent::kImage},
      {"empty", "", PictureContent::kEmpty},
      {"BMP", "BM6", PictureContent::kNotAnImage},
      {"TIFF", "II*", PictureContent::kNotAnImage},
      {"JPEG's first two bytes alone", "\xFF\xD8", PictureContent::kNotAnImage},
      // Hexadecimal without leading zeros reads "FFD8F..." here.
      {"bytes whose loose hex starts like a JPEG", "\x0F\xFD\x8F", PictureContent::kNotAnImage},
      {"PNG whose line ends were converted", "\x89PNG\n\x1A\n", PictureContent::kNotAnImage},
      {"web page", "<html><body>404</body></html>", PictureContent::kNotAnImage},
      {"WebP", std::string("RIFF\x24\x00\x00\x00WEBPVP8 ", 16), PictureContent::kWebp},
      {"WebP cut inside its head", std::string("RIFF\x24\x00\x00\x00WEB", 11),
       PictureContent::kNotAnImage},
      {"AVIF",
       std::string("\x00\x00\x00\x1C"
                   "ftypavif\x00\x00\x00\x00"
                   "avifmif1miaf",
                   28),
       PictureContent::kAvif},
      // The brand among the compatible ones, past the box's first 16 bytes.
      {"AVIF by its compatible brands",
       std::string("\x00\x00\x00\x20"
                   "ftypmif1\x00\x00\x00\x00"
                   "mif1miafMA1Bavif",
                   32),
       PictureContent::kAvif},
      {"HEIC",
       std::string("\x00\x00\x00\x18"
                   "ftypheic\x00\x00\x00\x00"
                   "mif1heic",
                   24),
       PictureContent::kNotAnImage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = folder.Path() / "p.tbi";
    app::WriteFileBytes(file, c.bytes);
    EXPECT_EQ(PictureContentOf(file), c.content);
  }
  EXPECT_EQ(PictureContentOf(folder.Path() / "none.tbi"), PictureContent::kMissing);
  std::filesystem::create_directory(folder.Path() / "d.tbi");
  EXPECT_EQ(PictureContentOf(folder.Path() / "d.tbi"), PictureContent::kMissing);
}

}  // namespace
}  // namespace check
