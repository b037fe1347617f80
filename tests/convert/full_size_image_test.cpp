// Full-size image addresses: the marketplace's size suffixes cut, everything else as written.
#include "convert/full_size_image.h"

#include <string>

#include <gtest/gtest.h>

#include "common/encoding.h"

using namespace common::literals;

namespace convert {
namespace {

TEST(FullSizeImageAddress, CutsTheSizeSuffixAndNothingElse) {
  struct Case {
    const char* name;
    std::string address;
    std::string full_size;  // empty: the address as written
  };
  // The name holds underscores, '!!' and dashes before its extension, so the cut has to start
  // after the extension and not at the first underscore; rows built on it add a scheme in front
  // and a suffix behind.
  const std::string host = "img.alicdn.com/imgextra/i1/2200/O1CN01ab_!!2200-0-cib";
  // Rows such as photo_m.jpg_400x400.jpg show that only pieces after the extension count: photo_m
  // keeps its _m. photo.jpg_backup.jpg keeps _backup.jpg because backup is not a size, a quality
  // or a named size.
  const Case cases[] = {
      {"a square size", "https://" + host + ".jpg_400x400.jpg", "https://" + host + ".jpg"},
      {"the webp ending alone", "https://" + host + ".jpg_.webp", "https://" + host + ".jpg"},
      {"a quality", "https://" + host + ".jpg_q90.jpg", "https://" + host + ".jpg"},
      {"size and quality of a png", "https://" + host + ".png_60x60q90.jpg",
       "https://" + host + ".png"},
      {"two pieces", "https://" + host + ".jpg_400x400q75.jpg_.webp", "https://" + host + ".jpg"},
      {"a piece without an extension", "https://" + host + ".jpg_640x640q80_.webp",
       "https://" + host + ".jpg"},
      {"a named size in capitals", "https://" + host + ".JPG_300x300Q90.JPG",
       "https://" + host + ".JPG"},
      {"jpeg", "http://" + host + ".jpeg_b.jpg", "http://" + host + ".jpeg"},
      {"gif", "http://" + host + ".gif_sum.jpg", "http://" + host + ".gif"},
      {"protocol-relative", "//" + host + ".jpg_400x400.jpg", "//" + host + ".jpg"},
      {"a scheme in capitals keeps its case", "HTTPS://" + host + ".jpg_q90.jpg",
       "HTTPS://" + host + ".jpg"},
      {"the query stays", "https://" + host + ".jpg_400x400.jpg?a=1&amp;b=2",
       "https://" + host + ".jpg?a=1&amp;b=2"},
      {"the fragment stays", "https://" + host + ".jpg_q90.jpg#top",
       "https://" + host + ".jpg#top"},
      {"a GBK name", "https://img.taobao.com/描述_图.jpg_400x400.jpg"_gbk,
       "https://img.taobao.com/描述_图.jpg"_gbk},
      {"a dot in the name before the extension", "https://h/a.b.jpg_400x400.jpg",
       "https://h/a.b.jpg"},
      {"size and quality", "https://h/T1.jpg_400x400q90.jpg", "https://h/T1.jpg"},
      {"the avif ending alone", "https://h/T1.png_.avif", "https://h/T1.png"},
      {"a quality as webp", "https://h/T1.jpg_q75.webp", "https://h/T1.jpg"},
      {"a size as png", "https://h/T1.jpg_120x120.png", "https://h/T1.jpg"},
      {"a size as jpeg", "https://h/T1.jpg_120x120.jpeg", "https://h/T1.jpg"},
      {"sum", "https://h/T1.jpg_sum.jpg", "https://h/T1.jpg"},
      {"big", "https://h/T1.jpg_b.jpg", "https://h/T1.jpg"},
      {"middle", "https://h/T1.jpg_m.jpg", "https://h/T1.jpg"},
      {"a quality then webp", "https://h/T1.jpg_q90.jpg_.webp", "https://h/T1.jpg"},
      {"a named size then avif", "https://h/T1.jpg_sum.jpg_.avif", "https://h/T1.jpg"},
      {"a name that ends in a size-like word keeps it", "https://h/photo_m.jpg_400x400.jpg",
       "https://h/photo_m.jpg"},
      {"a word in the name before the suffix", "https://h/photo.jpg_backup.jpg_400x400.jpg",
       "https://h/photo.jpg_backup.jpg"},

      {"no suffix", "https://" + host + ".jpg", ""},
      {"a name that holds \"_\"", "https://h/bao/uploaded/i1/T1_xyz_400x400.jpg", ""},
      {"an extension in a folder name", "https://h/photos.jpg_400x400/T1.png", ""},
      {"an extension in a folder and none in the name", "https://h/x.jpg_q90.jpg/T1", ""},
      {"a suffix in the query", "https://h/T1.png?src=a.jpg_400x400.jpg", ""},
      {"a suffix in the fragment", "https://h/T1#a.jpg_q90.jpg", ""},
      {"no extension after the size", "https://h/T1.jpg_400x400", ""},
      {"a word after the underscore", "https://h/T1.jpg_copy", ""},
      {"a word with an extension", "https://h/photo.jpg_backup.jpg", ""},
      {"a word before a size", "https://h/photo.jpg_backup_400x400.jpg", ""},
      {"a word after a size", "https://h/T1.jpg_400x400.jpg_old.jpg", ""},
      {"a letter that is no named size", "https://h/T1.jpg_s.jpg", ""},
      {"a named size that runs on", "https://h/T1.jpg_summer.jpg", ""},
      {"a size with one side", "https://h/T1.jpg_400x.jpg", ""},
      {"a size without digits", "https://h/T1.jpg_x400.jpg", ""},
      {"a quality without digits", "https://h/T1.jpg_q.jpg", ""},
      {"digits alone", "https://h/T1.jpg_400.jpg", ""},
      {"nothing before a jpg", "https://h/T1.jpg_.jpg", ""},
      {"a gif size suffix", "https://h/T1.jpg_400x400.gif", ""},
      {"two extensions in a piece", "https://h/T1.jpg_400x400.jpg.jpg", ""},
      {"a doubled underscore", "https://h/T1.jpg__400x400.jpg", ""},
      {"a suffix ending without a format", "https://h/T1.jpg_400x400.jpg_q90", ""},
      {"a sign in the suffix", "https://h/T1.jpg_400-400.jpg", ""},
      {"not an image extension", "https://h/T1.txt_400x400.jpg", ""},
      {"an extension's start only", "https://h/T1.jpgx_400x400.jpg", ""},
      {"a suffix without a name", "https://h/.jpg_400x400.jpg", ""},
      {"no path", "https://h.jpg_400x400.jpg", ""},
      {"another scheme", "ftp://h/T1.jpg_400x400.jpg", ""},
      {"a path of the page", "/img/T1.jpg_400x400.jpg", ""},
      {"nothing", "", ""},
  };
  // The unchanged rows show what stops a cut: a suffix in a folder, query or fragment, or a piece
  // that is not a size, a quality or one of sum, b and m. A gif piece, a doubled underscore, no
  // name before the extension, no path, or a scheme other than http, https or protocol-relative
  // stop it too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty full_size means the address should come back as written, so the "nothing" row
    // expects an empty string back for an empty input.
    EXPECT_EQ(FullSizeImageAddress(c.address), c.full_size.empty() ? c.address : c.full_size);
  }
}

}  // namespace
}  // namespace convert
